#include "drivetrain/inputs.h"

#include <algorithm>

#include "drivetrain/car_controller.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace game::drivetrain {

namespace {
bool onPhone(const engine::Input& in) {
    return in.platform() == engine::Platform::Android || in.platform() == engine::Platform::IPhone;
}
float keyPair(const engine::Input& in, engine::Key neg1, engine::Key neg2, engine::Key pos1,
              engine::Key pos2) {
    return float(in.GetKey(pos1) || in.GetKey(pos2)) - float(in.GetKey(neg1) || in.GetKey(neg2));
}
bool brakeHeld(const engine::Input& in) {
    return in.GetKey(engine::Key::Space) || in.padButton(engine::PadButton::South);
}
}  // namespace

void Inputs::record(const engine::Input& in) {
    using engine::Key;
    using engine::PadButton;
    if (in.GetKeyDown(Key::Q) || in.padButtonDown(PadButton::LeftShoulder)) awdPressed_ = true;
    if (in.GetKeyDown(Key::E) || in.padButtonDown(PadButton::RightShoulder)) absPressed_ = true;
    // A press that a step of this frame already saw held has been counted.
    if ((in.GetKeyDown(Key::Space) || in.padButtonDown(PadButton::South)) && !brakeHeldSeen_)
        brakePressed_ = true;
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
        using engine::Key;
        const float dt = c.scene().engine().time().fixedDeltaTime();
        // Where an axis is the keys alone, the keys' eased value stands for it.
        const float steerKeys = keyPair(in, Key::A, Key::Left, Key::D, Key::Right);
        keySteer_ = engine::rampAxis(keySteer_, steerKeys, 1.0f / std::max(keySteerRampS, 1e-3f),
                                     1.0f / std::max(keySteerReturnS, 1e-3f), dt);
        xAxis = in.GetAxis("Horizontal");
        if (xAxis == steerKeys) xAxis = keySteer_;
        const float throttleKeys = keyPair(in, Key::S, Key::Down, Key::W, Key::Up);
        keyThrottle_ = engine::rampAxis(keyThrottle_, throttleKeys,
                                        1.0f / std::max(keyThrottleRampS, 1e-3f), 1e6f, dt);
        float vertical = in.GetAxis("Vertical");
        if (vertical == throttleKeys) vertical = keyThrottle_;
        // The pad's triggers add to the stick and keys: right forwards, left backwards.
        yAxis = vertical + in.padAxis(5) - in.padAxis(4);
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
