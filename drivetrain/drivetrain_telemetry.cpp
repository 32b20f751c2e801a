/*
 * Looks up the orbit camera once at the start, then each time a period has elapsed follows its
 * current target to a car controller and emits that car's state, so samples change vehicle with
 * the camera.
 */
#include "drivetrain/drivetrain_telemetry.h"

#include <algorithm>
#include <cmath>

#include "drivetrain/camera_default.h"
#include "drivetrain/car_controller.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/game_object.h"
#include "engine/physics/wheel_collider.h"

namespace game::drivetrain {

void DrivetrainTelemetry::Start() {
    if (engine::GameObject* cam = scene().Find("Main Camera"))
        orbit_ = cam->GetComponent<CameraDefault>();
}

// Slip in either direction counts by its size; wheels without a collider are skipped, and the
// result is 0 when none has one.
float DrivetrainTelemetry::largestSlip(const CarController& car) {
    float slip = 0;
    for (const AxleInfo& a : car.axleInfos)
        for (const WheelInfo* w : {&a.leftWheel, &a.rightWheel})
            if (w->collider) slip = std::max(slip, std::fabs(w->collider->forwardSlip()));
    return slip;
}

void DrivetrainTelemetry::Update() {
    since_ += time().deltaTime;
    if (since_ < period) return;
    // Keeps the remainder rather than zeroing it: a sample taken at 1.2 s leaves 0.2 s towards the
    // next, so the average rate holds.
    since_ -= period;
    if (!orbit_ || !orbit_->TargetLookAt) return;
    const auto* car = orbit_->TargetLookAt->gameObject().GetComponentInParent<CarController>();
    if (!car) return;
    auto round3 = [](float v) { return std::round(double(v) * 1000.0) / 1000.0; };
    engine().emit("drivetrain_sample", {{"vehicle", car->gameObject().name()},
                                        {"speed", round3(car->speed)},
                                        {"gear", car->transmission.gear},
                                        {"rpm", round3(car->engine.currentRpm)},
                                        {"slip", round3(largestSlip(*car))}});
}

}  // namespace game::drivetrain
