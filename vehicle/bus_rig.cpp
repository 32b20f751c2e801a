/*
 * Assembles the bus from the root outwards: shell, rigid body and controller first, then the
 * wheels, each registered with the controller as it is made. The mounting heights are derived from
 * mass and spring rate, so the bus starts in its rest pose instead of dropping onto its springs.
 * The scene creates all the objects, and the caller gets a reference to the root.
 */
#include "vehicle/bus_rig.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/vehicle_controller.h"

namespace engine {

GameObject& buildBusRig(Scene& scene, const Vec3& position, const Quat& rotation,
                        const BusRigTuning& t) {
    GameObject& root = scene.CreateGameObject(t.name);
    root.setTag(t.tag);
    root.transform().setPositionAndRotation(position, rotation);

    GameObject& shell = scene.CreateGameObject("Body", &root.transform());
    shell.setTag("Player");
    // The box is centred on its object, so it is raised by half its height: by default 0.55 + 1.4
    // = 1.95 m, which puts the underside at 0.55 m.
    shell.transform().setLocalPosition({0, t.bodyClearance + t.bodySize.y * 0.5f, 0});
    shell.AddComponent<BoxCollider>().size = t.bodySize;

    auto& rb = root.AddComponent<RigidBody>();
    rb.setMass(t.mass);
    rb.setCenterOfMass({0, t.centerOfMassHeight, 0});
    auto& vc = root.AddComponent<VehicleController>();
    vc.maxSteerAngleDeg = t.maxSteerAngleDeg;
    vc.wheelBase = t.wheelBase;
    vc.fullLockPull = t.fullLockPull;
    vc.maxBrakeTorque = t.maxBrakeTorque;
    vc.maxHandbrakeTorque = t.maxBrakeTorque * 1.25f;
    vc.topSpeed = t.topSpeed;
    vc.setMaxDriveForce(t.maxDriveForce);

    // Mount points sit where the wheels rest with the static load on the springs. The centre
    // of mass is midway between the front axle and the rear one (or the middle of a tandem,
    // whose axles stand either side of it): half the weight on each end.
    const bool tandem = t.tandemSpacing > 0;
    // With the default 12000 kg each end carries 58860 N.
    const float halfWeight = t.mass * 9.81f * 0.5f;
    // Two front wheels share that load, so each default spring gives 58860 / 2 / 300000 = 0.098 m
    // and the mount sits at 0.5 + 0.3 - 0.098 = 0.702 m. A softer spring or a heavier bus lowers
    // it.
    const float mountFront = t.wheelRadius + t.suspensionDistance - halfWeight / 2 / t.spring;
    const float mountRear =
        t.wheelRadius + t.suspensionDistance - halfWeight / (tandem ? 4 : 2) / t.spring;
    // Here x is only the side, -1 or 1; half the track turns it into metres when the wheel is
    // placed.
    struct Spot {
        const char* name;
        float x, z;
        bool front;
    };
    const float half = t.wheelBase * 0.5f;
    std::vector<Spot> spots = {{"Wheel FL", -1, half, true}, {"Wheel FR", 1, half, true}};
    if (tandem) {
        // The tandem axles straddle the nominal rear axle. With a 6 m wheelbase and 1.4 m spacing
        // they stand at -2.3 and -3.7 m, so their middle stays at -3 m and the load split above
        // holds.
        const float rear = -half + t.tandemSpacing * 0.5f;
        spots.push_back({"Wheel RL", -1, rear, false});
        spots.push_back({"Wheel RR", 1, rear, false});
        spots.push_back({"Wheel RL2", -1, rear - t.tandemSpacing, false});
        spots.push_back({"Wheel RR2", 1, rear - t.tandemSpacing, false});
    } else {
        spots.push_back({"Wheel RL", -1, -half, false});
        spots.push_back({"Wheel RR", 1, -half, false});
    }
    for (const Spot& s : spots) {
        GameObject& w = scene.CreateGameObject(s.name, &root.transform());
        w.transform().setLocalPosition(
            {s.x * t.track * 0.5f, s.front ? mountFront : mountRear, s.z});
        auto& wc = w.AddComponent<WheelCollider>();
        wc.radius = t.wheelRadius;
        wc.mass = t.wheelMass;
        wc.suspensionDistance = t.suspensionDistance;
        wc.spring = t.spring;
        wc.damper = t.damper;
        wc.forwardFriction = t.grip;
        wc.sidewaysFriction = t.grip;
        GameObject& mesh = scene.CreateGameObject(std::string(s.name) + " Mesh", &w.transform());
        // The mesh starts at the lower end of the suspension travel.
        mesh.transform().setLocalPosition({0, -t.suspensionDistance, 0});
        VehicleController::Wheel wheel;
        wheel.collider = &wc;
        wheel.visual = &mesh.transform();
        wheel.steers = s.front;
        // The inequality picks one end: with rear-wheel drive the front gives true != true, so
        // false, and the rear false != true, so true. Both axles of a tandem get the same answer.
        wheel.drives = s.front != t.rearWheelDrive;
        wheel.handbrake = !s.front;
        vc.wheels.push_back(wheel);
    }
    return root;
}

}  // namespace engine
