/*
 * Turns the JSON of a vehicle or the trailer into a checked tuning struct. Each reader starts from
 * a default-constructed struct and fills it key by key, so an optional key that is absent keeps
 * the header's default, and cross-field checks run on the mix of read and default values. The load
 * functions pass a path and the matching parse function to loadContent; the parse functions pass
 * the text and a reader to parseContent. Code after a refuse counts on it not returning. The fleet
 * loader runs these loads in turn and stops at the first failure.
 */
#include "scenes/drivetrain_tuning.h"

#include <utility>

#include "engine/core/content_reader.h"
#include "scenes/running_gear_fields.h"

namespace game {

namespace {

using namespace engine::content;

/// A list of numbers of `least`..`most` entries, each within `limit` either way.
void readNumbers(const Json& obj, const char* key, std::vector<float>& out, size_t least,
                 size_t most, float limit) {
    // An absent key leaves `out` untouched, so a vehicle without "powerKw" keeps the default
    // seven-point curve.
    const Json* v = member(obj, "", key, false);
    if (!v) return;
    // Both size limits are checked before `out` changes. The lower one is also what lets
    // readVehicle index gearRatios[0] and [1] without a check of its own.
    expectArrayOfAtMost(*v, key, most);
    if (v->size() < least)
        refuse(key, "has " + std::to_string(v->size()) + " elements, at least " +
                        std::to_string(least) + " are needed");
    // The file's list replaces the default whole; without the clear, its numbers would be appended
    // to the default ones.
    out.clear();
    for (size_t i = 0; i < v->size(); ++i) out.push_back(toNumber((*v)[i], indexed(key, i), limit));
}

// Only "zM" is required. `motor` defaults to true, so an unpowered axle has to say "motor": false,
// and `steerCoeff` stays 0 unless given, even with "steering": true.
DrivetrainAxleTuning readAxle(const Json& j, const std::string& path) {
    expectObject(j, path, {"zM", "motor", "steering", "steerCoeff"});
    DrivetrainAxleTuning a;
    readNumber(j, path, "zM", a.z, true);
    readBool(j, path, "motor", a.motor);
    readBool(j, path, "steering", a.steering);
    readNumber(j, path, "steerCoeff", a.steerCoeff);
    return a;
}

DrivetrainVehicleTuning readVehicle(const Json& root) {
    // These keys mirror the reads below, with the running gear's own coming from
    // kRunningGearFields; a new field needs its key in both places.
    expectObject(root, "",
                 {"name",
                  "about",
                  "color",
                  "massKg",
                  "bodySizeM",
                  "clearanceM",
                  "centerOfMassHeightM",
                  "axles",
                  "maxRpm",
                  "minRpm",
                  "powerKw",
                  "turbo",
                  "turboStartRpm",
                  "turboPowerModifier",
                  "gearRatios",
                  "finalGearRatio",
                  "shiftUpRpm",
                  "shiftDownRpm",
                  "brakeTorqueNm",
                  "maxSteerAngleDeg",
                  "hitchZM"},
                 {kRunningGearFields});
    DrivetrainVehicleTuning t;
    readString(root, "", "name", t.name, true);
    if (t.name.empty()) refuse("name", "must not be empty");
    // The note for people editing the file goes into a local and is dropped; it never reaches the
    // tuning.
    std::string about;
    readString(root, "", "about", about);
    readColor(root, "", "color", t.color);
    readPositive(root, "", "massKg", t.mass);
    readBoxSize(root, "", "bodySizeM", t.bodySize);
    readNonNegative(root, "", "clearanceM", t.clearance);
    readPositive(root, "", "centerOfMassHeightM", t.centerOfMassHeight);
    readRunningGear(root, t);

    // Required, because the default axle list is empty and there is nothing to fall back on; that
    // is also why the result is dereferenced without a null check.
    const Json& axles = *member(root, "", "axles", true);
    expectArrayOfAtMost(axles, "axles", 6);
    if (axles.empty()) refuse("axles", "needs at least one axle");
    // Becomes true at the first powered axle and stays so. As `motor` defaults to true, the check
    // after the loop fails only when every axle says false.
    bool driven = false;
    for (size_t i = 0; i < axles.size(); ++i) {
        t.axles.push_back(readAxle(axles[i], indexed("axles", i)));
        driven = driven || t.axles.back().motor;
    }
    if (!driven) refuse("axles", "needs at least one axle with \"motor\": true");

    readPositive(root, "", "maxRpm", t.maxRpm);
    readPositive(root, "", "minRpm", t.minRpm);
    // Compared once both are read, defaults included: a file giving only "minRpm": 4500 is refused
    // against the default maxRpm of 4200. Equal values are refused too.
    if (!(t.minRpm < t.maxRpm)) refuse("minRpm", "must be below maxRpm");
    // A point every 1000 rpm from 0; past the last point the power holds.
    readNumbers(root, "powerKw", t.powerKw, 2, 32, 10000);
    readBool(root, "", "turbo", t.turbo);
    readNonNegative(root, "", "turboStartRpm", t.turboStartRpm);
    readNonNegative(root, "", "turboPowerModifier", t.turboPowerModifier);
    // Reverse first, then neutral, then the forward gears.
    readNumbers(root, "gearRatios", t.gearRatios, 3, 16, 100);
    // The list has at least 3 entries here, so reverse, neutral and one forward gear exist. The
    // default list goes through the same checks when the key is absent.
    if (!(t.gearRatios[0] < 0)) refuse("gearRatios[0]", "reverse must be below 0");
    if (t.gearRatios[1] != 0) refuse("gearRatios[1]", "neutral must be 0");
    // Forward gears start at index 2, so {-6, 0, 7, 5} has two of them, 7 and 5. Their order is
    // not checked.
    for (size_t i = 2; i < t.gearRatios.size(); ++i)
        if (!(t.gearRatios[i] > 0)) refuse(indexed("gearRatios", i), "must be greater than 0");
    readPositive(root, "", "finalGearRatio", t.finalGearRatio);
    readInt(root, "", "shiftUpRpm", t.shiftUpRpm, 1, 100000);
    readInt(root, "", "shiftDownRpm", t.shiftDownRpm, 1, 100000);
    // Strictly below, so there is always a gap between the two shift points; the defaults leave
    // 2700 - 1400 = 1300 rpm.
    if (!(t.shiftDownRpm < t.shiftUpRpm)) refuse("shiftDownRpm", "must be below shiftUpRpm");
    readNonNegative(root, "", "brakeTorqueNm", t.maxBrakeTorque);
    readNumber(root, "", "maxSteerAngleDeg", t.maxSteeringAngle);
    // Both ends are excluded: 0 and 90 are refused.
    if (!(t.maxSteeringAngle > 0 && t.maxSteeringAngle < 90))
        refuse("maxSteerAngleDeg", "must be between 0 and 90 degrees");
    readNumber(root, "", "hitchZM", t.hitchZ);
    // The hitch is measured along the same axis as the axles, positive ahead, so a real hitch is
    // negative. Leaving the key out keeps 0, which means no hitch.
    if (t.hitchZ > 0) refuse("hitchZM", "must be behind the centre (below 0), or 0 for none");
    return t;
}

DrivetrainTrailerTuning readTrailer(const Json& root) {
    expectObject(root, "",
                 {"about", "massKg", "bodySizeM", "clearanceM", "centerOfMassM", "drawbarM",
                  "hitchHeightM", "axleZM"},
                 {kRunningGearFields});
    // No key read directly in this function is marked required, so the defaults, including the two
    // axles at 0.55 and -0.55, stand in for those left out.
    DrivetrainTrailerTuning t;
    std::string about;
    readString(root, "", "about", about);
    readPositive(root, "", "massKg", t.mass);
    readBoxSize(root, "", "bodySizeM", t.bodySize);
    readNonNegative(root, "", "clearanceM", t.clearance);
    readVec3(root, "", "centerOfMassM", t.centerOfMass);
    readPositive(root, "", "drawbarM", t.drawbar);
    readPositive(root, "", "hitchHeightM", t.hitchHeight);
    // Plain positions rather than axle objects, since trailer axles have no motor or steering
    // settings.
    readNumbers(root, "axleZM", t.axleZ, 1, 6, kMaxNumber);
    readRunningGear(root, t);
    return t;
}

}  // namespace

engine::LoadResult<DrivetrainTrailerTuning> parseDrivetrainTrailer(const std::string& text,
                                                                   const std::string& file) {
    return engine::parseContent<DrivetrainTrailerTuning>(text, file, readTrailer);
}

engine::LoadResult<DrivetrainTrailerTuning> loadDrivetrainTrailer(const std::string& path) {
    return engine::loadContent(path, parseDrivetrainTrailer);
}

engine::LoadResult<DrivetrainVehicleTuning> parseDrivetrainVehicle(const std::string& text,
                                                                   const std::string& file) {
    return engine::parseContent<DrivetrainVehicleTuning>(text, file, readVehicle);
}

engine::LoadResult<DrivetrainVehicleTuning> loadDrivetrainVehicle(const std::string& path) {
    return engine::loadContent(path, parseDrivetrainVehicle);
}

engine::LoadResult<DrivetrainFleet> loadDrivetrainFleet(const std::string& dir) {
    engine::LoadResult<DrivetrainFleet> result;
    // Filled locally and moved into the result only at the end, so a failure returns an error and
    // no half-read fleet.
    DrivetrainFleet fleet;
    // Pairs each file with its slot in `fleet`. The pointers refer to the local, so the loop must
    // finish before `fleet` is moved out. The order also decides which bad file is reported first.
    const std::pair<const char*, DrivetrainVehicleTuning*> files[] = {
        {"pickup.json", &fleet.pickup}, {"coupe.json", &fleet.coupe}, {"truck.json", &fleet.truck}};
    for (const auto& [file, out] : files) {
        auto one = loadDrivetrainVehicle(dir + "/" + file);
        if (!one) {
            result.error = one.error;
            return result;
        }
        *out = std::move(*one.value);
    }
    auto trailer = loadDrivetrainTrailer(dir + "/trailer.json");
    if (!trailer) {
        result.error = trailer.error;
        return result;
    }
    fleet.trailer = std::move(*trailer.value);
    result.value = std::move(fleet);
    return result;
}

}  // namespace game
