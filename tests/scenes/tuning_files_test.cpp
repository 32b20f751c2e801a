// The tuning files beside the levels and buses: the sandbox's vehicles, the light car on the
// bus rig, the graphics quality presets and the particle effects. The shipped files give exactly
// the values the game was tuned with, a broken file is refused naming its field in one line, and a
// broken file stops the content from loading.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/render/particle_presets.h"
#include "engine/render/quality_settings.h"
#include "scenes/bus_model.h"
#include "scenes/drivetrain_tuning.h"
#include "scenes/game_content.h"
#include "scenes/register_scenes.h"
#include "tests/support/content_edits.h"
#include "tests/support/shipped_content.h"

using nlohmann::json;

namespace {

using game::DrivetrainVehicleTuning;

// The values the sandbox's vehicles were tuned with.
DrivetrainVehicleTuning tunedPickup() {
    // Fields this function leaves unset (grip and the three turbo fields) keep the struct's own
    // defaults, so the comparison later also demands that the shipped pickup ends up with those
    // defaults.
    DrivetrainVehicleTuning s;
    s.name = "Pickup";
    s.color = {0.16f, 0.42f, 0.25f, 1};
    s.mass = 2200;
    s.bodySize = {1.9f, 1.4f, 5.2f};
    s.clearance = 0.45f;
    s.centerOfMassHeight = 0.75f;
    s.track = 1.65f;
    s.wheelRadius = 0.4f;
    s.wheelMass = 30;
    s.suspensionDistance = 0.25f;
    s.spring = 60000;
    s.damper = 6000;
    // Each axle is its z, whether it is driven, whether it steers, and its steering coefficient.
    // Positive z is ahead of the centre, so the pickup steers with the front axle at 1.6 and
    // drives both.
    s.axles = {{1.6f, true, true, 1.0f}, {-1.6f, true, false, 0.0f}};
    s.maxRpm = 5000;
    s.minRpm = 800;
    s.powerKw = {0, 45, 85, 115, 135, 145, 140};
    // Reverse comes first as a negative ratio, then neutral, which the parser insists is 0, then
    // five forward gears. With the final ratio below, first gear comes to 4.3 x 3.9 = 16.77 in
    // all.
    s.gearRatios = {-4.2f, 0, 4.3f, 2.6f, 1.7f, 1.25f, 1.0f};
    s.finalGearRatio = 3.9f;
    // The gap between the two shift points has to cover the drop in revs at a change. Going from
    // first to second at 3600 takes the engine to 3600 x 2.6 / 4.3, about 2177 rpm, which is still
    // above 1800, so there is no cause to shift straight back down.
    s.shiftUpRpm = 3600;
    s.shiftDownRpm = 1800;
    s.maxBrakeTorque = 30000;
    s.maxSteeringAngle = 38;
    // Negative because the hitch lies behind the centre; the parser refuses one ahead of it. Half
    // the body length is 2.6, so it sits 0.3 m past the rear end of a body centred on z = 0.
    s.hitchZ = -2.9f;
    return s;
}

// Builds the expected coupe: rear-wheel drive, and the only one of the three with a turbo and a
// grip of its own. It leaves hitchZ unset, so that field is compared with the struct's default.
DrivetrainVehicleTuning tunedCoupe() {
    DrivetrainVehicleTuning s;
    s.name = "Coupe";
    s.color = {0.85f, 0.12f, 0.1f, 1};
    s.mass = 1250;
    s.bodySize = {1.8f, 1.05f, 4.4f};
    s.clearance = 0.25f;
    s.centerOfMassHeight = 0.45f;
    s.track = 1.55f;
    s.wheelRadius = 0.32f;
    s.wheelMass = 18;
    s.suspensionDistance = 0.15f;
    s.spring = 45000;
    s.damper = 4000;
    s.grip = 1.1f;
    s.axles = {{1.35f, false, true, 1.0f}, {-1.35f, true, false, 0.0f}};
    s.maxRpm = 7000;
    s.minRpm = 900;
    s.powerKw = {0, 40, 75, 110, 140, 165, 180, 175, 165};
    s.turbo = true;
    s.turboStartRpm = 2500;
    s.turboPowerModifier = 0.4f;
    s.gearRatios = {-3.3f, 0, 3.6f, 2.3f, 1.7f, 1.3f, 1.05f, 0.85f};
    s.finalGearRatio = 3.7f;
    s.shiftUpRpm = 5500;
    s.shiftDownRpm = 2800;
    s.maxBrakeTorque = 16000;
    s.maxSteeringAngle = 35;
    return s;
}

DrivetrainVehicleTuning tunedTruck() {
    DrivetrainVehicleTuning s;
    s.name = "Truck";
    s.color = {0.95f, 0.65f, 0.1f, 1};
    s.mass = 9000;
    s.bodySize = {2.5f, 2.6f, 8.5f};
    s.clearance = 0.6f;
    s.centerOfMassHeight = 1.2f;
    s.track = 2.0f;
    s.wheelRadius = 0.52f;
    s.wheelMass = 80;
    s.suspensionDistance = 0.3f;
    s.spring = 200000;
    s.damper = 20000;
    s.axles = {{3.0f, false, true, 1.0f}, {-1.8f, true, false, 0.0f}, {-3.2f, true, false, 0.0f}};
    s.maxRpm = 3000;
    s.minRpm = 600;
    s.powerKw = {0, 100, 190, 260, 290, 280};
    s.gearRatios = {-7, 0, 7.2f, 5.0f, 3.6f, 2.6f, 1.9f, 1.4f, 1.0f};
    s.finalGearRatio = 4.3f;
    s.shiftUpRpm = 2200;
    s.shiftDownRpm = 1200;
    s.maxBrakeTorque = 90000;
    s.maxSteeringAngle = 35;
    return s;
}

// Compares a loaded vehicle `a` with the expected `b` field by field, so a failure names the field
// that differs. There is no tolerance: a loaded number has to end as the same float as the
// literal. A field added to the tuning struct is checked only once it gets a line here.
void expectSameVehicle(const DrivetrainVehicleTuning& a, const DrivetrainVehicleTuning& b) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.mass, b.mass);
    EXPECT_EQ(a.bodySize, b.bodySize);
    EXPECT_EQ(a.clearance, b.clearance);
    EXPECT_EQ(a.centerOfMassHeight, b.centerOfMassHeight);
    EXPECT_EQ(a.track, b.track);
    EXPECT_EQ(a.wheelRadius, b.wheelRadius);
    EXPECT_EQ(a.wheelMass, b.wheelMass);
    EXPECT_EQ(a.suspensionDistance, b.suspensionDistance);
    EXPECT_EQ(a.spring, b.spring);
    EXPECT_EQ(a.damper, b.damper);
    EXPECT_EQ(a.grip, b.grip);
    // Ends this function if the counts differ, since the loop below indexes both lists by the
    // length of `a`. The fields after the axles then go unchecked for this vehicle, but the caller
    // still goes on to the next one.
    ASSERT_EQ(a.axles.size(), b.axles.size());
    for (size_t i = 0; i < a.axles.size(); ++i) {
        SCOPED_TRACE("axle " + std::to_string(i));
        EXPECT_EQ(a.axles[i].z, b.axles[i].z);
        EXPECT_EQ(a.axles[i].motor, b.axles[i].motor);
        EXPECT_EQ(a.axles[i].steering, b.axles[i].steering);
        EXPECT_EQ(a.axles[i].steerCoeff, b.axles[i].steerCoeff);
    }
    EXPECT_EQ(a.maxRpm, b.maxRpm);
    EXPECT_EQ(a.minRpm, b.minRpm);
    EXPECT_EQ(a.powerKw, b.powerKw);
    EXPECT_EQ(a.turbo, b.turbo);
    EXPECT_EQ(a.turboStartRpm, b.turboStartRpm);
    EXPECT_EQ(a.turboPowerModifier, b.turboPowerModifier);
    EXPECT_EQ(a.gearRatios, b.gearRatios);
    EXPECT_EQ(a.finalGearRatio, b.finalGearRatio);
    EXPECT_EQ(a.shiftUpRpm, b.shiftUpRpm);
    EXPECT_EQ(a.shiftDownRpm, b.shiftDownRpm);
    EXPECT_EQ(a.maxBrakeTorque, b.maxBrakeTorque);
    EXPECT_EQ(a.maxSteeringAngle, b.maxSteeringAngle);
    EXPECT_EQ(a.hitchZ, b.hitchZ);
}

TEST(TuningFiles, ShippedVehiclesAreExactlyAsTuned) {
    const auto fleet = game::loadDrivetrainFleet(testing_support::assetsDir() + "/drivetrain");
    // `value` may be read only once this has passed, so the test stops here and prints the
    // loader's error instead.
    ASSERT_TRUE(fleet.ok()) << fleet.error.message();
    expectSameVehicle(fleet.value->pickup, tunedPickup());
    expectSameVehicle(fleet.value->coupe, tunedCoupe());
    expectSameVehicle(fleet.value->truck, tunedTruck());
    const game::DrivetrainTrailerTuning& tr = fleet.value->trailer;
    EXPECT_EQ(tr.mass, 800);
    EXPECT_EQ(tr.bodySize, engine::Vec3(1.9f, 1.1f, 3.2f));
    EXPECT_EQ(tr.clearance, 0.5f);
    EXPECT_EQ(tr.centerOfMass, engine::Vec3(0, 0.7f, 0.1f));
    EXPECT_EQ(tr.drawbar, 1.6f);
    EXPECT_EQ(tr.hitchHeight, 0.55f);
    EXPECT_EQ(tr.axleZ, std::vector<float>({0.55f, -0.55f}));
    // The tuning holds the full width between the wheels, 1.7, while the value checked here is the
    // distance of one wheel from the centre line, 0.85.
    EXPECT_EQ(tr.track * 0.5f, 0.85f) << "the wheels' old x";
    EXPECT_EQ(tr.wheelRadius, 0.36f);
    EXPECT_EQ(tr.wheelMass, 20);
    EXPECT_EQ(tr.suspensionDistance, 0.2f);
    EXPECT_EQ(tr.spring, 30000);
    EXPECT_EQ(tr.damper, 3000);
    EXPECT_EQ(tr.grip, 1.0f);

    // The 1.3 t front-drive hatchback on the bus rig.
    const auto car = game::loadRigTuning(testing_support::assetsDir() + "/rigs/car.json");
    ASSERT_TRUE(car.ok()) << car.error.message();
    const engine::BusRigTuning& t = *car.value;
    // An untouched tuning, for the two fields in which the car has to match the defaults: grip and
    // tandemSpacing. Comparing with the struct and not with a number makes the test follow those
    // defaults if they change.
    const engine::BusRigTuning rigDefaults;
    EXPECT_EQ(t.name, "Car");
    EXPECT_EQ(t.tag, "Untagged");
    EXPECT_EQ(t.mass, 1300);
    EXPECT_EQ(t.bodySize, engine::Vec3(1.75f, 1.3f, 4.2f));
    EXPECT_EQ(t.bodyClearance, 0.3f);
    EXPECT_EQ(t.centerOfMassHeight, 0.5f);
    EXPECT_EQ(t.wheelBase, 2.6f);
    EXPECT_EQ(t.track, 1.5f);
    EXPECT_EQ(t.wheelRadius, 0.32f);
    EXPECT_EQ(t.wheelMass, 20);
    EXPECT_EQ(t.suspensionDistance, 0.2f);
    EXPECT_EQ(t.spring, 40000);
    EXPECT_EQ(t.damper, 4000);
    EXPECT_EQ(t.grip, rigDefaults.grip);
    EXPECT_EQ(t.maxSteerAngleDeg, 35);
    EXPECT_EQ(t.fullLockPull, 6);
    EXPECT_EQ(t.maxBrakeTorque, 2500);
    EXPECT_EQ(t.maxDriveForce, 4000);
    EXPECT_EQ(t.topSpeed, 40);
    EXPECT_FALSE(t.rearWheelDrive);
    EXPECT_EQ(t.tandemSpacing, rigDefaults.tandemSpacing);
}

TEST(TuningFiles, ShippedQualityPresetsAreExactlyAsTuned) {
    const auto presets =
        engine::loadQualityPresets(testing_support::assetsDir() + "/quality/presets.json");
    ASSERT_TRUE(presets.ok()) << presets.error.message();
    // name, render scale, shadow map, shadow distance m, MSAA, draw distance m, particle
    // budget, level-of-detail scale, detail distance scale, lamps per pixel, trilinear.
    const engine::QualityPreset tuned[] = {
        {"Lowest", 0.5f, 0, 0.0f, 0, 150.0f, 0.25f, 0.6f, 0.5f, false, false},
        {"Low", 0.75f, 512, 30.0f, 0, 250.0f, 0.5f, 0.75f, 0.7f, false, false},
        {"Medium", 0.75f, 512, 40.0f, 0, 400.0f, 0.75f, 1.0f, 0.85f, true, false},
        {"High", 1.0f, 1024, 80.0f, 2, 600.0f, 1.0f, 1.25f, 1.0f, true, true},
        {"Higher", 1.0f, 2048, 120.0f, 4, 900.0f, 1.0f, 1.5f, 1.25f, true, true},
        {"Highest", 1.0f, 4096, 160.0f, 8, 1500.0f, 1.0f, 2.0f, 1.5f, true, true},
    };
    // Runs over the six expected rows and indexes the shipped list with the same number, so order
    // counts as much as the values. The index stays in range because the parser demands six
    // presets.
    for (size_t i = 0; i < std::size(tuned); ++i) {
        const engine::QualityPreset& a = (*presets.value)[i];
        const engine::QualityPreset& b = tuned[i];
        SCOPED_TRACE(b.name);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.renderScale, b.renderScale);
        EXPECT_EQ(a.shadowResolution, b.shadowResolution);
        EXPECT_EQ(a.shadowDistance, b.shadowDistance);
        EXPECT_EQ(a.msaaSamples, b.msaaSamples);
        EXPECT_EQ(a.drawDistance, b.drawDistance);
        EXPECT_EQ(a.particleBudget, b.particleBudget);
        EXPECT_EQ(a.lodScale, b.lodScale);
        EXPECT_EQ(a.detailScale, b.detailScale);
        EXPECT_EQ(a.pixelLamps, b.pixelLamps);
        EXPECT_EQ(a.trilinear, b.trilinear);
    }
}

TEST(TuningFiles, ShippedParticleEffectsAreExactlyAsTuned) {
    const auto loaded = engine::loadParticlePresets(testing_support::assetsDir() + "/particles");
    ASSERT_TRUE(loaded.ok()) << loaded.error.message();
    using Shape = engine::ParticleSettings::Shape;
    // A preset with the emitter at `position` turned by `rotation`, and its particles: shape,
    // cone half angle, speed, colour, size, lifetime, rate, most alive, gravity, end size and
    // end alpha scales, streaks. Rain and snow take their box from the area they are given.
    auto tuned = [](engine::Vec3 position, engine::Vec3 rotation, Shape shape, float cone,
                    float speed, engine::Vec4 color, float size, float life, float rate, int most,
                    float gravity, float endSize, float endAlpha, bool streaks) {
        // Starts from a default preset and overwrites the fields listed; the others keep their
        // defaults on the expected side.
        engine::ParticlePreset p;
        p.position = position;
        p.rotation = rotation;
        p.settings.shape = shape;
        p.settings.coneAngleDeg = cone;
        p.settings.startSpeed = speed;
        p.settings.startColor = color;
        p.settings.startSize = size;
        p.settings.startLifetime = life;
        p.settings.rateOverTime = rate;
        // The cap has to leave room for the steady count, rate x lifetime, or it would hold back
        // new particles: rain keeps 800 x 1.6 = 1280 alive under its cap of 1400, and snow 300 x 8
        // = 2400 under 2500.
        p.settings.maxParticles = most;
        p.settings.gravityModifier = gravity;
        p.settings.endSizeScale = endSize;
        // With an end scale of 0 the particle fades out entirely: exhaust smoke starts at alpha
        // 0.5 and ends at 0.5 x 0 = 0, while a scale of 1 keeps rain at its starting 0.55.
        p.settings.endAlphaScale = endAlpha;
        p.settings.stretched = streaks;
        return p;
    };
    // `above` is 10 up and `down` turns the emitter a quarter turn about x, so rain and snow fall
    // from overhead. `here` is all zeros and serves both as a position and as a rotation.
    const engine::Vec3 above{0, 10, 0}, down{90, 0, 0}, here{0, 0, 0};
    const struct {
        const char* name;
        const engine::ParticlePreset& shipped;
        engine::ParticlePreset tuned;
    } cases[] = {
        {"rain", loaded.value->rain,
         tuned(above, down, Shape::Box, 15, 12, {0.75f, 0.8f, 0.9f, 0.55f}, 0.4f, 1.6f, 800, 1400,
               0.3f, 1, 1, true)},
        {"snow", loaded.value->snow,
         tuned(above, down, Shape::Box, 15, 1.2f, {1, 1, 1, 0.9f}, 0.12f, 8, 300, 2500, 0, 1, 1,
               false)},
        {"exhaust", loaded.value->exhaust,
         tuned(here, here, Shape::Cone, 20, 1.2f, {0.35f, 0.35f, 0.36f, 0.5f}, 0.35f, 2.5f, 14, 80,
               -0.03f, 4, 0, false)},
        {"bus exhaust", loaded.value->busExhaust,
         tuned(here, {-160, 0, 0}, Shape::Cone, 20, 1.2f, {0.35f, 0.35f, 0.36f, 0.5f}, 0.3f, 2, 12,
               60, -0.03f, 4, 0, false)},
        {"dust", loaded.value->dust,
         tuned(here, here, Shape::Cone, 35, 2, {0.55f, 0.45f, 0.32f, 0.45f}, 0.6f, 1.5f, 25, 120,
               0.05f, 3, 0, false)},
        {"sparks", loaded.value->sparks,
         tuned(here, here, Shape::Cone, 40, 6, {1, 0.75f, 0.3f, 1}, 0.06f, 0.4f, 60, 100, 1, 1, 1,
               true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.shipped == c.tuned);
    }
}

/// What `parse` refused `text` (named `file`) for; no file when it was accepted.
template <auto parse>
engine::ContentError refusalOf(const std::string& text, const std::string& file) {
    // The parsers return different result types that share ok() and error. Taking the parser as a
    // template argument turns each into a plain function of one type, from two strings to a
    // ContentError, which lets a single table hold them all.
    auto r = parse(text, file);
    return r.ok() ? engine::ContentError{} : r.error;
}

// Each case changes one thing in a shipped file and expects a refusal for that field. The rest of
// the file stays intact, so nothing else should be reported in its place.
TEST(TuningFiles, BrokenFilesAreRefusedNamingTheFieldInOneLine) {
    using Parse = engine::ContentError (*)(const std::string&, const std::string&);
    // Named so that the table can hold their addresses: a Case stores a pointer to one of these
    // five and the loop calls through it, so they have to live as long as the table.
    const Parse vehicle = refusalOf<game::parseDrivetrainVehicle>;
    const Parse trailer = refusalOf<game::parseDrivetrainTrailer>;
    const Parse rig = refusalOf<game::parseRigTuning>;
    const Parse quality = refusalOf<engine::parseQualityPresets>;
    const Parse particles = refusalOf<engine::parseParticlePreset>;
    struct Case {
        const char* what;
        const char* file;  ///< under assets/
        const Parse* parse;
        const char* pointer;
        json value;  ///< null: erase the field
        // The place as the message writes it, with dots and brackets instead of slashes:
        // /axles/0/zM comes back as axles[0].zM. A fault of the whole list is reported on the
        // list, so turning off the coupe's one driven axle is expected under axles and not under
        // axles[1].motor.
        const char* field;
        const char* reason;
    };
    // The values are chosen against the shipped numbers, so retuning a file can make its case
    // valid. Shifting down at 4000 is refused because the pickup shifts up at 3600, and idling at
    // 8000 because the coupe's limit is 7000. Misspelt names are added beside the right field, so
    // they are refused for being unknown and not because something is missing. Erasing /presets/5
    // removes the last of six and leaves five.
    const Case cases[] = {
        {"misspelt vehicle field", "drivetrain/coupe.json", &vehicle, "/massKG", 900, "massKG",
         "unknown field"},
        {"vehicle without a name", "drivetrain/coupe.json", &vehicle, "/name", nullptr, "name",
         "missing"},
        {"no axles", "drivetrain/truck.json", &vehicle, "/axles", json::array(), "axles",
         "at least one axle"},
        {"no driven axle", "drivetrain/coupe.json", &vehicle, "/axles/1/motor", false, "axles",
         "motor"},
        {"axle without a place", "drivetrain/pickup.json", &vehicle, "/axles/0/zM", nullptr,
         "axles[0].zM", "missing"},
        {"neutral with a ratio", "drivetrain/pickup.json", &vehicle, "/gearRatios/1", 1.5,
         "gearRatios[1]", "neutral must be 0"},
        {"word in the power curve", "drivetrain/truck.json", &vehicle, "/powerKw/2", "lots",
         "powerKw[2]", "expected a number"},
        {"shifting down above shifting up", "drivetrain/pickup.json", &vehicle, "/shiftDownRpm",
         4000, "shiftDownRpm", "below shiftUpRpm"},
        {"idle above the red line", "drivetrain/coupe.json", &vehicle, "/minRpm", 8000, "minRpm",
         "below maxRpm"},
        {"hitch ahead of the centre", "drivetrain/pickup.json", &vehicle, "/hitchZM", 2.0,
         "hitchZM", "behind the centre"},
        {"trailer without axles", "drivetrain/trailer.json", &trailer, "/axleZM", json::array(),
         "axleZM", "at least 1"},
        {"trailer weighing nothing", "drivetrain/trailer.json", &trailer, "/massKg", 0, "massKg",
         "greater than 0"},
        {"misspelt rig field", "rigs/car.json", &rig, "/driveForce", 4000, "driveForce",
         "unknown field"},
        {"pulling nothing", "rigs/car.json", &rig, "/driveForceN", 0, "driveForceN",
         "greater than 0"},
        {"more pull than grip", "rigs/car.json", &rig, "/fullLockPullMps2", 12, "fullLockPullMps2",
         "below grip x 9.81"},
        {"five presets", "quality/presets.json", &quality, "/presets/5", nullptr, "presets",
         "expected 6 presets, found 5"},
        {"misspelt preset field", "quality/presets.json", &quality, "/presets/2/drawDistance", 400,
         "presets[2].drawDistance", "unknown field"},
        {"a sliver of the window", "quality/presets.json", &quality, "/presets/0/renderScale", 0.1,
         "presets[0].renderScale", "from 0.25 to 1"},
        {"shadow map off the power of two", "quality/presets.json", &quality,
         "/presets/3/shadowResolution", 1000, "presets[3].shadowResolution", "power of two"},
        {"half a sample", "quality/presets.json", &quality, "/presets/4/msaaSamples", 2.5,
         "presets[4].msaaSamples", "whole number"},
        {"more particles than there are", "quality/presets.json", &quality,
         "/presets/1/particleBudget", 1.5, "presets[1].particleBudget", "from 0 to 1"},
        {"misspelt particle field", "particles/rain.json", &particles, "/rate", 800, "rate",
         "unknown field"},
        {"a shape there is not", "particles/snow.json", &particles, "/shape", "sphere", "shape",
         "is not one of point, cone, box"},
        {"colour without alpha", "particles/sparks.json", &particles, "/startColor",
         json::array({1, 0.75, 0.3}), "startColor", "expected [r, g, b, a]"},
        {"colour brighter than white", "particles/dust.json", &particles, "/startColor/0", 2,
         "startColor[0]", "from 0 to 1"},
        {"smoke that never lives", "particles/exhaust.json", &particles, "/startLifetime", 0,
         "startLifetime", "greater than 0"},
        {"a fraction of a particle", "particles/bus_exhaust.json", &particles, "/maxParticles",
         60.5, "maxParticles", "whole number"},
        {"fading in past opaque", "particles/exhaust.json", &particles, "/endAlphaScale", 2,
         "endAlphaScale", "at most 1"},
        {"a flat box", "particles/rain.json", &particles, "/boxSize", json::array({36, 0, 36}),
         "boxSize", "greater than 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again from the shipped JSON each time, so changes do not build up from case to
        // case.
        const json doc =
            testing_support::edited(testing_support::shippedJson(c.file), c.pointer, c.value);
        testing_support::expectRefusal((*c.parse)(doc.dump(1), c.file), c.file, c.field, c.reason);
    }
}

// The program's start reads the whole content set through GameContent::load: a broken or
// missing tuning file stops it as a broken level or bus would, and keeps no quality presets to
// install.
TEST(TuningFiles, ABrokenOrMissingTuningFileStopsTheContentFromLoading) {
    namespace fs = std::filesystem;
    // Named after this process: other test programs on the machine share the temp folder.
    const fs::path dir =
        fs::path(testing::TempDir()) / ("tuning_content_" + std::to_string(::getpid()));
    const struct {
        const char* file;
        const char* pointer;
        json value;  ///< null: the file is missing
        const char* field;
    } cases[] = {
        {"drivetrain/truck.json", "/springNPerM", -5, "springNPerM"},
        {"drivetrain/coupe.json", nullptr, nullptr, ""},
        {"drivetrain/trailer.json", "/drawbarM", "long", "drawbarM"},
        {"rigs/car.json", "/tag", "", "tag"},
        {"quality/presets.json", "/presets/3/lodScale", 0, "presets[3].lodScale"},
        {"particles/snow.json", "/rateOverTime", -1, "rateOverTime"},
        {"particles/sparks.json", nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Clears what the last round left. Copying without an overwrite option fails on files that
        // already exist, and a file broken in one round must not be there to cause the refusal in
        // the next. If the folder does not exist this does nothing.
        fs::remove_all(dir);
        fs::copy(testing_support::assetsDir(), dir, fs::copy_options::recursive);
        // The stream is a temporary, destroyed at the end of the statement, so the text is flushed
        // and the file closed before load opens it.
        if (c.pointer)
            std::ofstream(dir / c.file)
                << testing_support::edited(testing_support::shippedJson(c.file), c.pointer, c.value)
                       .dump();
        else
            fs::remove(dir / c.file);
        game::GameContent content;
        std::string error;
        EXPECT_FALSE(content.load(dir.string(), error));
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        // The colon and space in front keep the field from being matched inside the path or a
        // longer word: the truck row looks for ": springNPerM".
        EXPECT_NE(error.find(std::string(": ") + c.field), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // Holds even when the quality file itself was intact, as in the truck row, so a partly
        // loaded set offers no presets.
        EXPECT_FALSE(content.qualityPresets());
    }
    // The intact set loads, and registering the scenes puts its presets in the engine's use.
    fs::remove_all(dir);
    fs::copy(testing_support::assetsDir(), dir, fs::copy_options::recursive);
    game::GameContent content;
    std::string error;
    ASSERT_TRUE(content.load(dir.string(), error)) << error;
    engine::Engine eng;
    game::registerScenes(eng, content);
    EXPECT_EQ(eng.service<engine::QualitySettings>().presets()[0].name, "Lowest");
    EXPECT_EQ(content.drivetrain().truck.axles.size(), 3u);
    EXPECT_EQ(content.lightCar().name, "Car");
    fs::remove_all(dir);
}

}  // namespace
