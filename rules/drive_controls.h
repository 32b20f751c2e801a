#pragma once
// The cockpit's controls as the rest of a level sees them: the drivers press the same
// operations a player does, the stop switches the bus they drive, the guide follows that bus.
// The cockpit's drive controls and steering wheel implement these; the level's parts never
// look behind them.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class VehicleController;
}

namespace game {

/// The driver's controls: which bus they drive, the parts of it they switch, and the
/// operations the on-screen pedals and buttons send.
class DriveControls : public engine::Component {
public:
    engine::Handle<engine::VehicleController> target;  ///< the bus being driven
    engine::Handle<engine::GameObject> mirror;         ///< shown while reverse is selected
    std::vector<engine::Handle<engine::GameObject>> brakelight;
    bool isdriving = true;  ///< drive (true) or reverse (false) selected

    virtual void startEngine() = 0;
    virtual void DriveButtonClicked() = 0;
    virtual void ReverseButtonClicked() = 0;
    virtual void SetRaceInput(float race) = 0;
    virtual void SetRaceInputup(float race) = 0;
    virtual void SetBrakeInput(float brake) = 0;
    virtual void SetReverseInputup(float race) = 0;
    virtual void SetSteerInput(float steer) = 0;
    /// Brake meter value, 0..1.
    virtual float brakeMeter() const = 0;
};

/// The on-screen steering wheel as another hand than a finger turns it.
class SteeringControl : public engine::Component {
public:
    /// Degrees of wheel rotation at full lock.
    virtual float fullLockDeg() const = 0;
    /// Turns the wheel towards `targetDeg` at `speedDegPerS`, held there until released; a
    /// finger on the wheel wins.
    virtual void holdAt(float targetDeg, float speedDegPerS, float dt) = 0;
};

}  // namespace game
