#include "drivetrain/inputs.h"

#include <algorithm>

#include "drivetrain/car_controller.h"
#include "engine/core/engine.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"

namespace game::drivetrain {

namespace {
bool onPhone(const engine::Input& in) {
    return in.platform() == engine::Platform::Android || in.platform() == engine::Platform::IPhone;
}
float keyPair(const engine::Input& in, engine::Action negative, engine::Action positive) {
    return float(engine::actionKeyHeld(in, positive)) - float(engine::actionKeyHeld(in, negative));
}
bool brakeHeld(const engine::Input& in) {
    return engine::actionHeld(in, engine::Action::Handbrake);
}
}  // namespace

void Inputs::record(const engine::Input& in) {
    using engine::Action;
    if (engine::actionPressed(in, Action::ToggleAllWheelDrive)) awdPressed_ = true;
    if (engine::actionPressed(in, Action::ToggleAntiLock)) absPressed_ = true;
    // A press that a step of this frame already saw held has been counted.
    if (engine::actionPressed(in, Action::Handbrake) && !brakeHeldSeen_) brakePressed_ = true;
    brakeHeldSeen_ = false;
}

void Inputs::Main(CarController& c) {
    const engine::Input& in = c.scene().engine().input();
    if (onPhone(in)) {
        // Tilting the device steers and drives; a held pedal takes over the throttle.
        const engine::Vec3 g = in.acceleration();
        xAxis = g.x;
        yAxis = throttlePedal ? 1.0f : g.y;
    } else {
        using engine::Action;
        const float dt = c.scene().engine().time().fixedDeltaTime();
        // Where an axis is the keys alone, the keys' eased value stands for it.
        const float steerKeys = keyPair(in, Action::SteerLeft, Action::SteerRight);
        keySteer_ = engine::rampAxis(keySteer_, steerKeys, 1.0f / std::max(keySteerRampS, 1e-3f),
                                     1.0f / std::max(keySteerReturnS, 1e-3f), dt);
        xAxis = in.GetAxis("Horizontal");
        if (xAxis == steerKeys) xAxis = keySteer_;
        const float throttleKeys = keyPair(in, Action::Brake, Action::Accelerate);
        keyThrottle_ = engine::rampAxis(keyThrottle_, throttleKeys,
                                        1.0f / std::max(keyThrottleRampS, 1e-3f), 1e6f, dt);
        float vertical = in.GetAxis("Vertical");
        if (vertical == throttleKeys) vertical = keyThrottle_;
        // The pad's triggers add to the stick and keys: right forwards, left backwards.
        yAxis = vertical + engine::actionAxis(in, Action::Accelerate) -
                engine::actionAxis(in, Action::Brake);
        if (throttlePedal) yAxis = 1.0f;
    }
    xAxis = std::clamp(xAxis, -1.0f, 1.0f);
    yAxis = std::clamp(yAxis, -1.0f, 1.0f);
    direction = yAxis > 0 ? 1.0f : (yAxis == 0 ? 0.0f : -1.0f);

    if (awdPressed_) c.awd = !c.awd;
    if (absPressed_) c.abs = !c.abs;
    const bool held = brakeHeld(in);
    if (held) brakeHeldSeen_ = true;
    const bool braking = held || brakePedal || brakePressed_;
    awdPressed_ = absPressed_ = brakePressed_ = false;

    c.brake = braking;
    c.brakeTorque = braking ? c.maxBrakeTorque : 0.0f;
}

}  // namespace game::drivetrain
