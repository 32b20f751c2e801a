/*
 * Reads bus files and rig files into BusModel and BusRigTuning, refusing values that are out of
 * range. Both kinds share readRig for the physics fields and differ in what surrounds them: a bus
 * file adds paint, cameras and a relative drive force, while a rig file gives its own name, tag
 * and force in newtons. The public parse functions hand these readers to the engine's content
 * loader, and the load functions go through the parse functions, so text and files meet the same
 * checks.
 */
#include "scenes/bus_model.h"

#include "engine/core/content_reader.h"
#include "rules/level_layout.h"  // kBusCount
#include "scenes/running_gear_fields.h"

namespace game {

namespace {

using namespace engine::content;
using engine::Vec3;

BusViewPoint readView(const Json& j, const std::string& path) {
    expectObject(j, path, {"name", "position", "eulerDeg"});
    BusViewPoint v;
    readString(j, path, "name", v.name, true);
    if (v.name.empty()) refuse(join(path, "name"), "must not be empty");
    readVec3(j, path, "position", v.position, true);
    // Not marked as required, unlike the name and position: a view without it keeps zero angles.
    readVec3(j, path, "eulerDeg", v.eulerDeg);
    return v;
}

BusCamera readCamera(const Json& root) {
    const std::string path = "camera";
    const Json& j = *member(root, "", "camera", true);
    expectObject(
        j, path,
        {"lookAt", "views", "distanceM", "heightM", "dampingPerS", "minDistanceM", "minHeightDeg"});
    BusCamera c;
    readVec3(j, path, "lookAt", c.lookAt, true);
    const std::string vp = join(path, "views");
    const Json& views = *member(j, path, "views", true);
    expectArray(views, vp);
    // The views fill a fixed array of three, so the count must match exactly before the loop
    // writes by index.
    if (views.size() != c.views.size())
        refuse(vp, "expected " + std::to_string(c.views.size()) + " views, found " +
                       std::to_string(views.size()));
    for (size_t i = 0; i < views.size(); ++i) c.views[i] = readView(views[i], indexed(vp, i));
    readPositive(j, path, "distanceM", c.distanceM);
    readPositive(j, path, "heightM", c.heightM);
    readPositive(j, path, "dampingPerS", c.dampingPerS);
    readPositive(j, path, "minDistanceM", c.minDistanceM);
    readNumber(j, path, "minHeightDeg", c.minHeightDeg);
    // 0 is allowed, 90 is not.
    if (c.minHeightDeg < 0 || c.minHeightDeg >= 90)
        refuse(join(path, "minHeightDeg"), "must be from 0 up to 90 degrees");
    return c;
}

/// The rig's fields, named alike in a bus file and a rig file: these and the running gear's.
constexpr const char* kRigFields[] = {
    "massKg",      "bodySizeM",        "bodyClearanceM",   "centerOfMassHeightM",
    "wheelBaseM",  "maxSteerAngleDeg", "fullLockPullMps2", "brakeTorqueNm",
    "topSpeedMps", "rearWheelDrive",   "tandemSpacingM"};

// Fills the fields that bus and rig files share. It leaves the name, tag and maxDriveForce alone;
// each caller sets those in its own way.
void readRig(const Json& root, engine::BusRigTuning& t) {
    readPositive(root, "", "massKg", t.mass);
    readBoxSize(root, "", "bodySizeM", t.bodySize);
    readNonNegative(root, "", "bodyClearanceM", t.bodyClearance);
    readPositive(root, "", "centerOfMassHeightM", t.centerOfMassHeight);
    readPositive(root, "", "wheelBaseM", t.wheelBase);
    // Must come before the pull check below, which compares against t.grip; grip is not one of
    // kRigFields.
    readRunningGear(root, t);
    readNumber(root, "", "maxSteerAngleDeg", t.maxSteerAngleDeg);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. Both
    // ends are excluded.
    if (!(t.maxSteerAngleDeg > 0 && t.maxSteerAngleDeg < 90))
        refuse("maxSteerAngleDeg", "must be between 0 and 90 degrees");
    readNumber(root, "", "fullLockPullMps2", t.fullLockPull);
    // More pull than the tyres hold would slide the bus off the road on a tap of the keys.
    if (!(t.fullLockPull > 0 && t.fullLockPull < t.grip * 9.81f))
        refuse("fullLockPullMps2", "must be above 0 and below grip x 9.81");
    readNonNegative(root, "", "brakeTorqueNm", t.maxBrakeTorque);
    readPositive(root, "", "topSpeedMps", t.topSpeed);
    readBool(root, "", "rearWheelDrive", t.rearWheelDrive);
    readNonNegative(root, "", "tandemSpacingM", t.tandemSpacing);
}

engine::BusRigTuning readRigFile(const Json& root) {
    expectObject(root, "", {"name", "tag", "about", "driveForceN"},
                 {kRigFields, kRunningGearFields});
    engine::BusRigTuning t;
    readString(root, "", "name", t.name, true);
    if (t.name.empty()) refuse("name", "must not be empty");
    readString(root, "", "tag", t.tag);
    // The tag is not marked as required as the name is, but an empty one is refused all the same.
    if (t.tag.empty()) refuse("tag", "must not be empty");
    // An accepted field whose text is read and then dropped; nothing in the tuning carries it.
    std::string about;
    readString(root, "", "about", about);
    readRig(root, t);
    readPositive(root, "", "driveForceN", t.maxDriveForce);
    return t;
}

// Reads one garage bus. "name", "tag" and "driveForceN" are not among its fields, because all
// three are worked out here.
BusModel readBus(const Json& root) {
    expectObject(
        root, "",
        {"bus", "title", "about", "color", "stripeColor", "roofColor", "driveForceScale", "camera"},
        {kRigFields, kRunningGearFields});
    BusModel m;
    readInt(root, "", "bus", m.number, 1, kBusCount, true);
    readString(root, "", "title", m.title, true);
    if (m.title.empty()) refuse("title", "must not be empty");
    std::string about;
    readString(root, "", "about", about);
    readColor(root, "", "color", m.bodyColor);
    readColor(root, "", "stripeColor", m.stripeColor);
    readColor(root, "", "roofColor", m.roofColor);

    engine::BusRigTuning& t = m.rig;
    // Needs the number read above: bus 3 becomes "Bus3".
    t.name = "Bus" + std::to_string(m.number);
    t.tag = "Bus";
    readRig(root, t);
    readPositive(root, "", "driveForceScale", m.driveForceScale);
    // A scale of 1.2 gives 36000 N. Tuning the standard force therefore shifts all buses together,
    // while rig files keep their own figure.
    t.maxDriveForce = kStandardDriveForce * m.driveForceScale;

    m.camera = readCamera(root);
    return m;
}

}  // namespace

engine::LoadResult<BusModel> parseBusModel(const std::string& text, const std::string& file) {
    return engine::parseContent<BusModel>(text, file, readBus);
}

engine::LoadResult<BusModel> loadBusModel(const std::string& path) {
    // Passing parseBusModel on keeps one set of checks for files and for text already in memory.
    return engine::loadContent(path, parseBusModel);
}

engine::LoadResult<engine::BusRigTuning> parseRigTuning(const std::string& text,
                                                        const std::string& file) {
    return engine::parseContent<engine::BusRigTuning>(text, file, readRigFile);
}

engine::LoadResult<engine::BusRigTuning> loadRigTuning(const std::string& path) {
    return engine::loadContent(path, parseRigTuning);
}

// The pattern pads to two digits, so number 1 is bus01.json. The lambda hands the loader the
// number written inside each file, to be held against the one in its name; a copied file needs its
// "bus" field changed as well.
engine::LoadResult<std::vector<BusModel>> loadAllBuses(const std::string& dir) {
    return engine::loadNumberedContent<BusModel>(dir, "bus%02d.json", kBusCount, "bus",
                                                 loadBusModel,
                                                 [](const BusModel& m) { return m.number; });
}

}  // namespace game
