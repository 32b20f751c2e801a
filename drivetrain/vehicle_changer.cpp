/*
 * Runs the vehicle the orbit camera targets and holds the others still. The camera's target is the
 * only record of which one is driven: each frame the vehicles are gathered again by tag and
 * compared with it, and only then can a click move it. A new target therefore takes effect on the
 * next update.
 */
#include "drivetrain/vehicle_changer.h"

#include "drivetrain/camera_default.h"
#include "drivetrain/car_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/camera.h"

namespace game::drivetrain {

namespace {
constexpr float kUnlimited = 1e6f;  // metres: the pick ray has no practical end

void setSound(engine::GameObject& vehicle, bool muted) {
    std::vector<engine::AudioSource*> sources;
    vehicle.GetComponentsInChildren(sources, true);
    for (auto* s : sources) s->mute = muted;
}
}  // namespace

CameraDefault* VehicleChanger::camera() {
    // The search repeats on each call until it succeeds, so the result may be null.
    if (!orbit)
        if (engine::GameObject* cam = scene().Find("Main Camera"))
            orbit = cam->GetComponent<CameraDefault>();
    return orbit;
}

void VehicleChanger::Start() {
    camera();
}

void VehicleChanger::Update() {
    CameraDefault* cam = camera();
    // Without a camera the target is null and matches no vehicle, so all of them are switched off
    // and muted.
    const engine::Transform* target = cam ? cam->TargetLookAt : nullptr;
    const std::vector<engine::GameObject*> tagged = scene().FindGameObjectsWithTag("Vehicle");
    vehicles.assign(tagged.begin(), tagged.end());
    for (engine::GameObject* v : vehicles) {
        auto* car = v->GetComponent<CarController>();
        const bool driven = &v->transform() == target;
        // Has to come before setEnabled below: it catches the frame in which the controller goes
        // from on to off.
        if (car && car->enabled() && !driven) {
            // Left running, the wheels would keep the last step's torque and drive off.
            for (AxleInfo& a : car->axleInfos)
                for (WheelInfo* w : {&a.leftWheel, &a.rightWheel})
                    if (w->collider) w->collider->motorTorque = 0;
        }
        if (car) car->setEnabled(driven);
        setSound(*v, !driven);
    }

    const engine::Input& in = scene().engine().input();
    if (in.GetMouseButtonDown(1) || in.GetMouseButtonDown(2)) pickAt(in.mousePosition());
}

bool VehicleChanger::pickAt(engine::Vec2 screenPoint) {
    CameraDefault* cam = camera();
    const auto* lens = cam ? cam->gameObject().GetComponent<engine::Camera>() : nullptr;
    if (!lens) return false;
    const engine::Ray ray = lens->screenPointToRay(screenPoint);
    engine::RaycastHit hit;
    // Set for a hit on anything, ground included, so it can be true while this method returns
    // false.
    picked =
        scene().service<engine::PhysicsWorld>().raycast(ray.origin, ray.direction, kUnlimited, hit);
    // Ground and scenery have no body: clicking them selects nothing.
    if (!picked || !hit.rigidbody) return false;
    // The tag is read from the object that owns the body, not from the part that was hit.
    engine::GameObject& owner = hit.rigidbody->gameObject();
    if (!owner.CompareTag("Vehicle")) return false;
    cam->TargetLookAt = &owner.transform();
    return true;
}

}  // namespace game::drivetrain
