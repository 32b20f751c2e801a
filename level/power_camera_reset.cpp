/*
 * Turns trigger contacts into a count per zone kind, and the counts into two flags. Update reads
 * the flags and moves the follow camera's distance and height a little each frame, while the drive
 * force switches at once, on entering a power zone and on leaving the last one.
 */
#include "level/power_camera_reset.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"

namespace game {

namespace {
constexpr float kRestDistance = 9.28f, kRestHeight = 5.3f;      // metres
constexpr float kCameraDistance = 8.0f, kCameraHeight = 11.0f;  // in and up
constexpr float kPowerDistance = 15.0f, kPowerHeight = 3.0f;    // back and down
}  // namespace

// With driveForceScale 1.2 a power zone sets 54000 N and leaving it sets 36000 N.
void powerCameraReset::setForce(float referenceNewtons) {
    if (auto* v = gameObject().GetComponentInParent<engine::VehicleController>())
        v->setMaxDriveForce(referenceNewtons * driveForceScale);
}

// Zones of one kind may overlap; the bus is inside while it is inside any of them.
void powerCameraReset::OnTriggerEnter(engine::Collider& other) {
    if (!gameObject().CompareTag("Player")) return;
    const std::string& name = other.gameObject().name();
    if (name == "cameraCollider") {
        ++inCamera_;
        cameraUp = true;
    } else if (name == "powerCollider") {
        ++inPower_;
        cameraDown = true;
        setForce(kPowerForce);
    }
}

void powerCameraReset::OnTriggerExit(engine::Collider& other) {
    if (!gameObject().CompareTag("Player")) return;
    const std::string& name = other.gameObject().name();
    if (name == "cameraCollider") {
        // Leaving one of two overlapping zones takes the count from 2 to 1 and keeps the flag; an
        // exit without a counted entry is ignored.
        if (inCamera_ > 0 && --inCamera_ == 0) cameraUp = false;
    } else if (name == "powerCollider") {
        if (inPower_ > 0 && --inPower_ == 0) {
            cameraDown = false;
            setForce(kRestForce);
        }
    }
}

void powerCameraReset::Update() {
    if (!cam) return;
    const float step = kRateMps * time().deltaTime;
    float& d = cam->distance;
    float& h = cam->height;
    // With both flags set the two blocks cancel out between their limits: at 9.28 m and 5.3 m the
    // camera holds still.
    if (cameraUp) {
        if (d > kCameraDistance) d -= step;
        if (h < kCameraHeight) h += step;
    } else if (!cameraDown) {
        if (d < kRestDistance) d += step;
        if (h > kRestHeight) h -= step;
    }
    if (cameraDown) {
        if (d < kPowerDistance) d += step;
        if (h > kPowerHeight) h -= step;
    } else if (!cameraUp) {
        if (d > kRestDistance) d -= step;
        if (h < kRestHeight) h += step;
    }
}

}  // namespace game
