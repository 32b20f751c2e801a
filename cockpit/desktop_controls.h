#pragma once
// Keyboard and gamepad for the cockpit: each key or pad control presses the same operation as
// the on-screen control it stands for, and holding it holds that control.
//
//   W / Up, right trigger    accelerator        S / Down, left trigger   brake pedal
//   A / Left, D / Right,     steer left/right   E, pad South (A)         engine start
//     left stick                                F, pad Y                 drive (D)
//   R, pad X                 reverse (R)        Backspace, pad Back      reset
//   C, pad right shoulder    camera view (sends "cameraClicked" to the vehicle manager's object)
//
// A held steer key winds the steer in over steerRampS and lets it back to centre within
// steerReturnS of the release, so a tap makes a small correction; the pad stick is followed
// at the same rates. A held accelerator key opens the throttle over throttleRampS. The pad's
// triggers are pedals of their own and are followed as they move.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace game {

class SteeringWheel;
class VehicleStandardInput;

class DesktopControls final : public engine::Component {
public:
    engine::Handle<VehicleStandardInput> controls;
    /// The object whose "cameraClicked" the camera key presses, as the camera button does.
    engine::Handle<engine::GameObject> vehicleManager;
    /// The on-screen wheel: while it is shown the steer keys turn it, as a hand would.
    engine::Handle<SteeringWheel> wheel;
    float steerRampS = 0.45f;        ///< seconds for a held steer key to reach full lock
    float steerReturnS = 0.12f;      ///< seconds from full lock back to centre once let go
    float throttleRampS = 0.5f;      ///< seconds for a held accelerator key to reach full throttle
    float padPedalDeadZone = 0.02f;  ///< trigger travel (0..1) that still counts as let go
    /// In a level, the keys drive only while the driving controls are out: not under the
    /// objective, pause or result dialogs (whose own keys then act).
    bool gateOnLevel = false;

    void Update() override;

private:
    void letGo();
    bool wheelShown() const;
    bool accelDown_ = false, brakeDown_ = false;
    float accelSent_ = 0, brakeSent_ = 0;  ///< pedal demands last pressed
    float keyThrottle_ = 0;                ///< how far the accelerator key has opened, 0..1
    float steer_ = 0;                      ///< the eased steer of the keys or stick, -1..1
    bool steering_ = false;  ///< the keys or stick hold the steer (or the wheel) off centre
};

}  // namespace game
