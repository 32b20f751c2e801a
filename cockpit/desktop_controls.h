#pragma once
// Keyboard and gamepad for the cockpit: each key or pad control presses the same operation as
// the on-screen control it stands for, and holding it holds that control.
//
//   W / Up, right trigger    accelerator        S / Down, left trigger   brake pedal
//   A / Left, D / Right,     steer left/right   E, pad South (A)         engine start
//     left stick                                F, pad Y                 drive (D)
//   R, pad X                 reverse (R)        Backspace, pad Back      reset
//   C, pad right shoulder    camera view (sends "cameraClicked" to the vehicle manager's object)

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class SteeringWheel;
class VehicleStandardInput;

class DesktopControls final : public engine::Component {
public:
    VehicleStandardInput* controls = nullptr;
    /// The object whose "cameraClicked" the camera key presses, as the camera button does.
    engine::GameObject* vehicleManager = nullptr;
    /// The on-screen wheel: while it is shown the steer keys turn it, as a hand would.
    SteeringWheel* wheel = nullptr;
    float wheelKeySpeedDegPerS = 360.0f;  ///< how fast a held steer key turns the wheel
    /// In a level, the keys drive only while the driving controls are out: not under the
    /// objective, pause or result dialogs (whose own keys then act).
    bool gateOnLevel = false;

    void Update() override;

private:
    bool accel_ = false, brake_ = false;
    float steer_ = 0;
};

}  // namespace game
