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
        xAxis = in.GetAxis("Horizontal");
        // The pad's triggers add to the stick and keys: right forwards, left backwards.
        yAxis = in.GetAxis("Vertical") + in.padAxis(5) - in.padAxis(4);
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
