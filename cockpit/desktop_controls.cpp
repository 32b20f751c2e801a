/*
 * Polls the keys and pad each frame and turns changes in their state into calls on the drive
 * controls. The fields remember what was held and sent before, so a press, a change of depth and a
 * release each take their own branch. While the on-screen wheel is active the steer goes through
 * it, otherwise straight to the controls. With gateOnLevel set, whatever is held is let go as soon
 * as the drive keys stop being live.
 */
#include "cockpit/desktop_controls.h"

#include <algorithm>
#include <cmath>

#include "cockpit/steering_wheel.h"
#include "cockpit/vehicle_standard_input.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/bindings.h"
#include "rules/run_state.h"

namespace game {

using engine::Action;
using engine::actionAxis;
using engine::actionKeyHeld;
using engine::actionPressed;

bool DesktopControls::wheelShown() const {
    return wheel && wheel->gameObject().activeInHierarchy();
}

// Lets go of whatever the keys and pad hold: the pedals come up and the steer is handed
// back to centre.
void DesktopControls::letGo() {
    // Each release is sent only for a control that is held, so calling this every frame under a
    // dialog sends nothing after the first time.
    if (accelDown_) controls->SetRaceInputup(0);
    if (brakeDown_) controls->SetReverseInputup(0);
    accelDown_ = brakeDown_ = false;
    keyThrottle_ = 0;
    if (steering_) {
        if (wheelShown())
            wheel->release();
        else
            controls->SetSteerInput(0);
    }
    steer_ = 0;
    steering_ = false;
}

void DesktopControls::Update() {
    if (!controls) return;
    if (gateOnLevel && !driveKeysLive(runState(engine()), time().frameCount, time().timeScale)) {
        // Let go of whatever was held when the dialog came up.
        letGo();
        return;
    }
    const engine::Input& in = engine().input();
    const float dt = time().deltaTime;

    // Pedals. The key opens the throttle over a moment; a trigger is the pedal itself.
    const float padAccel = actionAxis(in, Action::Accelerate);
    const float padBrake = actionAxis(in, Action::Brake);
    const bool accelKey = actionKeyHeld(in, Action::Accelerate);
    const bool brakeKey = actionKeyHeld(in, Action::Brake);
    // Each frame adds dt / throttleRampS: with 0.5 s and a 0.02 s frame that is 0.04, so full
    // throttle takes 25 frames. Letting go drops it to 0 at once. The 1e-3 floor prevents a
    // division by zero.
    keyThrottle_ =
        accelKey ? std::min(1.0f, keyThrottle_ + dt / std::max(throttleRampS, 1e-3f)) : 0.0f;
    const bool accel = accelKey || padAccel > padPedalDeadZone;
    const float accelDemand = std::max(keyThrottle_, padAccel > padPedalDeadZone ? padAccel : 0);
    const bool brake = brakeKey || padBrake > padPedalDeadZone;
    const float brakeDemand = brakeKey ? 1.0f : padBrake;
    if (accel && !accelDown_) {
        controls->SetRaceInput(accelDemand);
        accelSent_ = accelDemand;
    } else if (accel && accelDemand != accelSent_ && !brakeDown_) {
        // Pressed deeper or eased off: the pedal follows, unless the brake has taken over.
        controls->SetRaceInput(accelDemand);
        accelSent_ = accelDemand;
    } else if (!accel && accelDown_) {
        controls->SetRaceInputup(0);
    }
    accelDown_ = accel;
    // SetBrakeInput belongs to the first press alone, because it also judges from the speed at
    // that moment whether the brake meter rises. Later changes of depth use holdBrakeAt, which
    // leaves that judgement as it was.
    if (brake && !brakeDown_) {
        controls->SetBrakeInput(brakeDemand);
        brakeSent_ = brakeDemand;
    } else if (brake && brakeDemand != brakeSent_) {
        controls->holdBrakeAt(brakeDemand);
        brakeSent_ = brakeDemand;
    } else if (!brake && brakeDown_) {
        controls->SetReverseInputup(0);
    }
    brakeDown_ = brake;

    // Steering.
    float target = 0;
    if (actionKeyHeld(in, Action::SteerLeft)) target -= 1;
    if (actionKeyHeld(in, Action::SteerRight)) target += 1;
    const float stick = actionAxis(in, Action::SteerRight);
    // Both steer keys together cancel to 0; a stick pushed past 0.01 replaces the keys' target.
    if (std::fabs(stick) > 0.01f) target = std::clamp(stick, -1.0f, 1.0f);
    const float steer = engine::rampAxis(steer_, target, 1.0f / std::max(steerRampS, 1e-3f),
                                         1.0f / std::max(steerReturnS, 1e-3f), dt);
    // Stays true while the steer eases back, so the wheel is released, or a last 0 sent, in the
    // frame that reaches centre. After that nothing more is sent from here.
    const bool steering = target != 0 || steer != 0;
    if (wheelShown()) {
        if (steering)
            wheel->turnTo(steer * wheel->maximumSteeringAngle);
        else if (steering_)
            wheel->release();
    } else if (steering || steering_) {
        controls->SetSteerInput(steer);
    }
    steer_ = steer;
    steering_ = steering;

    if (actionPressed(in, Action::StartEngine)) controls->startEngine();
    if (actionPressed(in, Action::Drive)) controls->DriveButtonClicked();
    if (actionPressed(in, Action::Reverse)) controls->ReverseButtonClicked();
    if (actionPressed(in, Action::ResetBus)) controls->ResetBTTnClicked();
    if (vehicleManager && actionPressed(in, Action::Camera))
        vehicleManager->SendMessage("cameraClicked");
}

}  // namespace game
