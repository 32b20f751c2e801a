/*
 * Turns key and pad state into the same calls the on-screen controls make. Pedals are compared
 * with the previous frame and reported on a change, while the buttons act once per press. Steering
 * goes through the on-screen wheel while that is shown, and straight to the drive controls
 * otherwise.
 */
#include "cockpit/desktop_controls.h"

#include <cmath>

#include "cockpit/steering_wheel.h"
#include "cockpit/vehicle_standard_input.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "flow/run_state.h"

namespace game {

using engine::Key;
using engine::PadButton;

void DesktopControls::Update() {
    if (!controls) return;
    if (gateOnLevel) {
        if (!levelRunning(runState())) {
            // Let go of whatever was held when the dialog came up.
            if (accel_) controls->SetRaceInputup(0);
            if (brake_) controls->SetReverseInputup(0);
            accel_ = brake_ = false;
            return;
        }
    }
    const engine::Input& in = engine().input();

    const float padAccel = in.padAxis(5), padBrake = in.padAxis(4);
    const bool accel = in.GetKey(Key::W) || in.GetKey(Key::Up) || padAccel > 0.05f;
    const bool brake = in.GetKey(Key::S) || in.GetKey(Key::Down) || padBrake > 0.05f;
    // Idle keys send nothing, so a pedal value set by another caller is left alone until a key or
    // trigger changes state.
    if (accel != accel_) {
        if (accel)
            controls->SetRaceInput(padAccel > 0.05f ? padAccel : 1.0f);
        else
            controls->SetRaceInputup(0);
        accel_ = accel;
    }
    if (brake != brake_) {
        if (brake)
            controls->SetBrakeInput(padBrake > 0.05f ? padBrake : 1.0f);
        else
            controls->SetReverseInputup(0);
        brake_ = brake;
    }

    float steer = 0;
    if (in.GetKey(Key::A) || in.GetKey(Key::Left)) steer -= 1;
    if (in.GetKey(Key::D) || in.GetKey(Key::Right)) steer += 1;
    if (std::fabs(in.padAxis(0)) > 0.01f) steer = in.padAxis(0);
    // A shown wheel sends its own steer value each frame, so the keys must turn the wheel instead:
    // half stick, 0.5 with a full lock of 200, aims at 100 degrees.
    if (wheel && wheel->gameObject().activeInHierarchy()) {
        if (steer != 0)
            wheel->holdAt(steer * wheel->maximumSteeringAngle, wheelKeySpeedDegPerS,
                          time().deltaTime);
        else if (steer_ != 0)
            wheel->release();
    } else if (steer != steer_) {
        controls->SetSteerInput(steer);
    }
    steer_ = steer;

    if (in.GetKeyDown(Key::E) || in.padButtonDown(PadButton::South)) controls->startEngine();
    if (in.GetKeyDown(Key::F) || in.padButtonDown(PadButton::North)) controls->DriveButtonClicked();
    if (in.GetKeyDown(Key::R) || in.padButtonDown(PadButton::West))
        controls->ReverseButtonClicked();
    if (in.GetKeyDown(Key::Backspace) || in.padButtonDown(PadButton::Back))
        controls->ResetBTTnClicked();
    if (vehicleManager && (in.GetKeyDown(Key::C) || in.padButtonDown(PadButton::RightShoulder)))
        vehicleManager->SendMessage("cameraClicked");
}

}  // namespace game
