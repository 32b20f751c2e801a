/*
 * Assembles drivable vehicles and their trailer from tuning structs. Both builders work in the
 * same order: a root object at ground level, a box collider on a child, the rigid body, then a
 * pair of wheels per axle, whose WheelInfo goes into the controller's axle list. mountHeight
 * chooses where the wheels hang, so that a vehicle appears already resting on its springs. With
 * dressed set, visible parts are added, and a vehicle's controller also gets its lamps, smoke and
 * sound sources. A trailer is placed from the tractor's transform and joined to its body, so the
 * tractor must be built first.
 */
#include "scenes/drivetrain_prefab.h"

#include <cmath>

#include "drivetrain/car_controller.h"
#include "drivetrain/trailer_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/particle_system.h"
#include "engine/render/prefab_kit.h"
#include "scenes/sound_recipes.h"

namespace game {

namespace {

using engine::Vec3;
using engine::Vec4;
namespace kit = engine::prefab_kit;
namespace dt = drivetrain;

constexpr float kGravity = 9.81f;

/// The turbo's whine: a steady high note with a breath of hiss, one second that loops.
std::shared_ptr<const engine::AudioClip> turboClip() {
    static std::shared_ptr<const engine::AudioClip> clip = [] {
        const int n = engine::AudioClip::kSampleRate;
        std::vector<float> s(static_cast<size_t>(n));
        uint32_t seed = 0x7u;
        float low = 0;
        for (int i = 0; i < n; ++i) {
            const float t = float(i) / float(n);
            seed = seed * 1664525u + 1013904223u;
            const float noise = float(seed >> 8) / float(1u << 24) * 2 - 1;
            // A one-pole low-pass: each sample moves a fifth of the way to the noise, which dulls
            // the hiss. low stays within -1 to 1, so the sum below cannot exceed 0.45 + 0.15 + 0.1
            // = 0.7.
            low += (noise - low) * 0.2f;
            // Whole cycles per second, so the loop has no seam.
            s[size_t(i)] = 0.45f * std::sin(6.2831853f * 2200 * t) +
                           0.15f * std::sin(6.2831853f * 3300 * t) + 0.1f * low;
        }
        return std::make_shared<engine::AudioClip>("turbo_whine", 1, std::move(s));
    }();
    return clip;
}

engine::MaterialPtr paint(const std::string& name, Vec4 color) {
    return engine::Material::make(name, color);
}

engine::GameObject& box(engine::Scene& s, const std::string& name, engine::Transform& parent,
                        Vec3 size, Vec3 at, const engine::MaterialPtr& m) {
    return kit::meshObject(s, name, engine::mesh_kit::box(size), m, &parent, at);
}

/// A wheel collider at a mount point, and its mesh (a tyre turned to roll about x).
dt::WheelInfo addWheel(engine::Scene& s, engine::GameObject& root, const std::string& name,
                       Vec3 mount, float radius, float mass, float travel, float spring,
                       float damper, float grip, bool dressed) {
    auto& w = s.CreateGameObject(name, &root.transform());
    w.transform().setLocalPosition(mount);
    auto& wc = w.AddComponent<engine::WheelCollider>();
    wc.radius = radius;
    wc.mass = mass;
    wc.suspensionDistance = travel;
    wc.spring = spring;
    wc.damper = damper;
    wc.forwardFriction = wc.sidewaysFriction = grip;
    dt::WheelInfo info;
    info.collider = &wc;
    if (dressed) {
        // Static, so one pair of materials serves the wheels of the vehicles and trailers built
        // here, and lives until the program ends.
        static const auto tyre = paint("tyre", {0.08f, 0.08f, 0.08f, 1});
        static const auto hub = paint("hub", {0.7f, 0.7f, 0.72f, 1});
        auto& visual = s.CreateGameObject(name + " Visual", &root.transform());
        // The visual starts at full droop, a whole travel below the mount. The quarter turns go on
        // the meshes beneath it, which leaves its own rotation free for steering and rolling.
        visual.transform().setLocalPosition(mount - Vec3(0, travel, 0));
        auto& t = kit::meshObject(s, "Tyre", engine::mesh_kit::cylinder(radius, radius * 0.7f, 18),
                                  tyre, &visual.transform());
        t.transform().setLocalEulerAngles({0, 0, 90});
        auto& h = kit::meshObject(s, "Hub",
                                  engine::mesh_kit::cylinder(radius * 0.55f, radius * 0.74f, 10),
                                  hub, &visual.transform());
        h.transform().setLocalEulerAngles({0, 0, 90});
        info.visual = &visual.transform();
    }
    return info;
}

float mountHeight(float radius, float travel, float loadPerWheel, float spring) {
    // Finds the mount height above the ground at which a loaded wheel just touches it. With radius
    // 0.4, travel 0.3, load 4905 N and spring 49050 N/m the spring sags 0.1, so the mount is at
    // 0.6 and the wheel centre hangs 0.2 below it, at 0.4, one radius up. The spring must not be
    // 0.
    return radius + travel - loadPerWheel / spring;
}

}  // namespace

engine::GameObject& buildDrivetrainVehicle(engine::Scene& s, const DrivetrainVehicleTuning& tuning,
                                           Vec3 position, float headingDeg, bool dressed) {
    auto& root = s.CreateGameObject(tuning.name);
    root.setTag("Vehicle");
    root.transform().setPositionAndRotation(position,
                                            glm::angleAxis(glm::radians(headingDeg), engine::kUp));

    auto& shell = s.CreateGameObject("Body", &root.transform());
    // Raises the box so that its underside is at clearance while the root stays at ground level:
    // clearance 0.5 and height 1.4 put the centre at 1.2.
    shell.transform().setLocalPosition({0, tuning.clearance + tuning.bodySize.y * 0.5f, 0});
    shell.AddComponent<engine::BoxCollider>().size = tuning.bodySize;

    auto& rb = root.AddComponent<engine::RigidBody>();
    rb.setMass(tuning.mass);
    rb.setCenterOfMass({0, tuning.centerOfMassHeight, 0});
    auto& car = root.AddComponent<dt::CarController>();

    const int wheels = int(tuning.axles.size()) * 2;
    // Newtons on each wheel, shared equally wherever the axles lie: 2000 kg on two axles gives
    // 4905. With no axles this is infinite, but the loop that would use the result does not run.
    const float load = tuning.mass * kGravity / float(wheels);
    const float y = mountHeight(tuning.wheelRadius, tuning.suspensionDistance, load, tuning.spring);
    for (size_t i = 0; i < tuning.axles.size(); ++i) {
        const DrivetrainAxleTuning& a = tuning.axles[i];
        dt::AxleInfo axle;
        const std::string n = "Axle " + std::to_string(i + 1);
        const float hx = tuning.track * 0.5f;
        axle.leftWheel =
            addWheel(s, root, n + " L", {-hx, y, a.z}, tuning.wheelRadius, tuning.wheelMass,
                     tuning.suspensionDistance, tuning.spring, tuning.damper, tuning.grip, dressed);
        axle.rightWheel =
            addWheel(s, root, n + " R", {hx, y, a.z}, tuning.wheelRadius, tuning.wheelMass,
                     tuning.suspensionDistance, tuning.spring, tuning.damper, tuning.grip, dressed);
        axle.motor = a.motor;
        axle.steering = a.steering;
        axle.steerCoeff = a.steerCoeff;
        car.axleInfos.push_back(axle);
    }
    car.engine.maxRpm = tuning.maxRpm;
    car.engine.minRpm = tuning.minRpm;
    car.engine.powerArray = tuning.powerKw;
    car.engine.hasTurbine = tuning.turbo;
    car.engine.turbine.startRpm = tuning.turboStartRpm;
    car.engine.turbine.powerModifier = tuning.turboPowerModifier;
    car.transmission.gearRatios = tuning.gearRatios;
    car.transmission.finalGearRatio = tuning.finalGearRatio;
    car.transmission.shiftUpRpm = tuning.shiftUpRpm;
    car.transmission.shiftDownRpm = tuning.shiftDownRpm;
    car.maxBrakeTorque = tuning.maxBrakeTorque;
    car.maxSteeringAngle = tuning.maxSteeringAngle;
    // Counts the axles pushed by the loop above, so it has to come after it.
    car.motorAxleCount = car.countPoweredAxles();
    // The physics is complete here. A bare vehicle leaves with the controller's lamp, smoke and
    // sound members still at their defaults.
    if (!dressed) return root;

    // The body: a lower hull the size of the collision box and a cabin on it.
    const auto body = paint(tuning.name + " paint", tuning.color);
    const auto glass = paint("glass", {0.15f, 0.2f, 0.25f, 1});
    // The hull takes 55% of the collision box's height and the cabin the other 45%, so the cabin
    // roof ends level with the box's top.
    const Vec3 hull{tuning.bodySize.x, tuning.bodySize.y * 0.55f, tuning.bodySize.z};
    const float hullY = tuning.clearance + hull.y * 0.5f;
    box(s, "Hull", root.transform(), hull, {0, hullY, 0}, body);
    // A hitch behind the origin selects a shorter cabin set further forward: on a 5 m body it is 2
    // m long at z = 0.6, and otherwise 2.25 m at z = -0.25.
    const float cabinLen = tuning.bodySize.z * (tuning.hitchZ < 0 ? 0.4f : 0.45f);
    const float cabinZ = tuning.hitchZ < 0 ? tuning.bodySize.z * 0.12f : -tuning.bodySize.z * 0.05f;
    box(s, "Cabin", root.transform(),
        {tuning.bodySize.x * 0.92f, tuning.bodySize.y * 0.45f, cabinLen},
        {0, tuning.clearance + hull.y + tuning.bodySize.y * 0.225f, cabinZ}, glass);

    // Rear lights: a red lamp either side at the back.
    const auto red = paint("rear lamp", {1, 0.05f, 0.05f, 1});
    // The lamps are 0.05 deep and centred 0.02 behind the rear face, so they sink 0.005 into the
    // hull and stand 0.045 proud of it.
    const float backZ = -tuning.bodySize.z * 0.5f - 0.02f;
    const float lampY = tuning.clearance + hull.y * 0.7f;
    engine::Light* lamps[2] = {};
    for (int side = 0; side < 2; ++side) {
        const float x = (side ? 1.0f : -1.0f) * (tuning.bodySize.x * 0.5f - 0.2f);
        auto& lamp = box(s, side ? "RearLightR" : "RearLightL", root.transform(),
                         {0.3f, 0.15f, 0.05f}, {x, lampY, backZ}, red);
        auto& light = lamp.AddComponent<engine::Light>();
        light.type = engine::Light::Type::Point;
        light.color = {1, 0.1f, 0.05f, 1};
        light.range = 3;
        light.intensity = dt::Lighting::kDim;
        lamps[side] = &light;
    }
    car.lights.rearLeft = lamps[0];
    car.lights.rearRight = lamps[1];

    auto& smoke = kit::exhaustSmoke(s, &root.transform());
    smoke.transform().setLocalPosition({-tuning.bodySize.x * 0.3f, tuning.clearance * 0.8f, backZ});
    smoke.transform().setLocalEulerAngles({-170, 0, 0});
    car.smoke.exhaust = &smoke;

    // The engine loop stands for the whole sound set: if it is missing the sounds are registered,
    // and later vehicles can skip that step.
    engine::Resources& res = s.engine().resources();
    if (!res.load<engine::AudioClip>(game::sounds::kEngineLoop)) game::registerSounds(res);
    auto& note = root.AddComponent<engine::AudioSource>();
    note.clip = res.load<engine::AudioClip>(game::sounds::kEngineLoop);
    note.loop = true;
    note.volume = 0.3f;
    note.spatialBlend = 0.8f;
    note.minDistance = 4;
    car.engine.sound = &note;
    if (tuning.turbo) {
        auto& t = s.CreateGameObject("Turbo", &root.transform());
        auto& whine = t.AddComponent<engine::AudioSource>();
        whine.clip = turboClip();
        whine.loop = true;
        // Starts at zero, so the whine is not heard until something raises the volume through the
        // source given to the turbine below.
        whine.volume = 0;
        whine.spatialBlend = 0.8f;
        whine.minDistance = 4;
        car.engine.turbine.sound = &whine;
    }
    return root;
}

// ts must be the tuning the tractor was built from, since the hitch position is read from it; t
// describes the trailer itself.
engine::GameObject& buildDrivetrainTrailer(engine::Scene& s, engine::GameObject& tractor,
                                           const DrivetrainVehicleTuning& ts,
                                           const DrivetrainTrailerTuning& t, bool dressed) {
    const Vec3 boxSize = t.bodySize;
    const float anchorZ = boxSize.z * 0.5f + t.drawbar;
    const engine::Transform& tt = tractor.transform();
    const Vec3 hitch = tt.transformPoint({0, t.hitchHeight, ts.hitchZ});
    const Vec3 ground = tt.transformPoint({0, 0, ts.hitchZ});

    auto& root = s.CreateGameObject(ts.name + " Trailer");
    // Lines the trailer up behind the tractor for any heading. With a 3 m bed and a 1 m drawbar
    // its origin lies 2.5 m behind the hitch.
    root.transform().setPositionAndRotation(ground - tt.forward() * anchorZ, tt.rotation());
    auto& shell = s.CreateGameObject("Body", &root.transform());
    shell.transform().setLocalPosition({0, t.clearance + boxSize.y * 0.5f, 0});
    shell.AddComponent<engine::BoxCollider>().size = boxSize;
    auto& rb = root.AddComponent<engine::RigidBody>();
    rb.setMass(t.mass);
    rb.setCenterOfMass(t.centerOfMass);

    auto& tc = root.AddComponent<dt::TrailerController>();
    const float load = t.mass * kGravity / float(2 * t.axleZ.size());
    const float y = mountHeight(t.wheelRadius, t.suspensionDistance, load, t.spring);
    const float hx = t.track * 0.5f;
    for (size_t i = 0; i < t.axleZ.size(); ++i) {
        const float z = t.axleZ[i];
        dt::TrailerAxleInfo axle;
        const std::string n = "Trailer Axle " + std::to_string(i + 1);
        axle.leftWheel = addWheel(s, root, n + " L", {-hx, y, z}, t.wheelRadius, t.wheelMass,
                                  t.suspensionDistance, t.spring, t.damper, t.grip, dressed);
        axle.rightWheel = addWheel(s, root, n + " R", {hx, y, z}, t.wheelRadius, t.wheelMass,
                                   t.suspensionDistance, t.spring, t.damper, t.grip, dressed);
        tc.trailerAxleInfos.push_back(axle);
    }

    auto& joint = root.AddComponent<engine::Joint>();
    joint.type = engine::Joint::Type::Ball;
    joint.connectedBody = tractor.GetComponent<engine::RigidBody>();
    // The hitch point in trailer space, which works out as (0, hitchHeight, anchorZ). It comes
    // from the same tractor pose that placed the trailer, so the trailer's end of the joint starts
    // exactly at the hitch.
    joint.anchor = root.transform().inverseTransformPoint(hitch);

    if (dressed) {
        const auto wood = paint("trailer", {0.45f, 0.32f, 0.2f, 1});
        const auto steel = paint("drawbar", {0.3f, 0.3f, 0.32f, 1});
        box(s, "Bed", root.transform(), {boxSize.x, 0.5f, boxSize.z}, {0, t.clearance + 0.25f, 0},
            wood);
        // 0.2 longer than the gap it bridges, so it reaches 0.1 into the bed and 0.1 past the
        // hitch.
        box(s, "Drawbar", root.transform(), {0.12f, 0.12f, t.drawbar + 0.2f},
            {0, t.hitchHeight, boxSize.z * 0.5f + t.drawbar * 0.5f}, steel);
    }
    return root;
}

}  // namespace game
