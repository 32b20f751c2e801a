#pragma once
// One wheel and one axle of a drivetrain vehicle: plain data the scene author fills in and the
// car controller rewrites every physics step.

#include "engine/core/handle.h"

namespace engine {
class Transform;
class WheelCollider;
}  // namespace engine

namespace game::drivetrain {

struct WheelInfo {
    engine::Handle<engine::WheelCollider> collider;  ///< the physics wheel
    engine::Handle<engine::Transform> visual;  ///< the visible wheel, put on the collider's pose
    float torque = 0.0f;                       ///< N·m of drive for this wheel this step
    float brakeTorque = 0.0f;                  ///< N·m of brake for this wheel this step
    bool slip = false;                         ///< the wheel spun this step
};

struct AxleInfo {
    WheelInfo leftWheel;
    WheelInfo rightWheel;
    bool motor = true;        ///< the axle is powered
    bool steering = false;    ///< the axle steers
    float steerCoeff = 0.0f;  ///< multiplier on the steering angle for this axle
    float torque = 0.0f;      ///< N·m of drive given to the axle this step
    float axleRpm = 0.0f;     ///< mean absolute wheel speed of the axle, rpm
};

}  // namespace game::drivetrain
