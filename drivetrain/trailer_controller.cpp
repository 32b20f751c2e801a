/*
 * Updates each trailer wheel's visual and torques every physics step. Start has to run first: it
 * finds the tractor through the joint's connected body and stores the wheel count that the brake
 * torque is divided by. With no joint, connected body or car controller on the tractor, the wheels
 * roll free.
 */
#include "drivetrain/trailer_controller.h"

#include "drivetrain/car_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace game::drivetrain {

void TrailerController::Start() {
    joint = gameObject().GetComponent<engine::Joint>();
    tractor = joint && joint->connectedBody ? &joint->connectedBody->gameObject() : nullptr;
    axleNo = 2.0f * float(trailerAxleInfos.size());
}

void TrailerController::FixedUpdate() {
    UpdateWheelVisuals(trailerAxleInfos);
}

void TrailerController::UpdateWheelVisuals(std::vector<TrailerAxleInfo>& axles) {
    for (TrailerAxleInfo& a : axles) {
        UpdateWheel(a.leftWheel);
        UpdateWheel(a.rightWheel);
    }
}

bool TrailerController::tractorBraking() const {
    if (!tractor) return false;
    const CarController* car = tractor->GetComponent<CarController>();
    return car && car->brake;
}

void TrailerController::UpdateWheel(WheelInfo& wheel) {
    if (!wheel.collider) return;
    CarController::UpdateWheel(wheel);
    if (tractorBraking() && axleNo > 0) {
        // Two axles make 4 wheels, so each brakes with 100000 / 4 = 25000 N·m; the axleNo test
        // above prevents a division by zero.
        wheel.collider->brakeTorque = trailerBrakeTorque / axleNo;
    } else {
        // Rolling free, nudged along so it does not stand on the joint.
        wheel.collider->brakeTorque = 0;
        wheel.collider->motorTorque = kRollTorque;
    }
}

}  // namespace game::drivetrain
