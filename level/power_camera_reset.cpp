/*
 * Keeps a count per kind of zone and derives from it two camera flags and the drive force. The
 * trigger handlers change the force only at crossings, while Update passes the flags to the camera
 * drift.
 */
#include "level/power_camera_reset.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "vehicle/follow_view_drift.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"

namespace game {

void powerCameraReset::setForce(float referenceNewtons) {
    // With a driveForceScale of 1.2, a power zone gives 54000 N and leaving it 36000 N.
    if (auto* v = gameObject().GetComponentInParent<engine::VehicleController>())
        v->setMaxDriveForce(referenceNewtons * driveForceScale);
}

// Zones of one kind may overlap; the bus is inside while it is inside any of them.
void powerCameraReset::OnTriggerEnter(engine::Collider& other) {
    // The tag tested is this object's own; the zone is told by its name.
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
        if (inCamera_ > 0 && --inCamera_ == 0) cameraUp = false;
    } else if (name == "powerCollider") {
        // Leaving one of two overlapping zones takes the count from 2 to 1 and keeps the stronger
        // pull. The test above zero stops an unmatched exit from making the count negative.
        if (inPower_ > 0 && --inPower_ == 0) {
            cameraDown = false;
            setForce(kRestForce);
        }
    }
}

void powerCameraReset::Update() {
    if (cam) engine::driftFollowView(*cam, cameraUp, cameraDown, kRateMps * time().deltaTime);
}

}  // namespace game
