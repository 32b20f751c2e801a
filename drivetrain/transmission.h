#pragma once
// The automatic gearbox: reverse (index 0), neutral (1) and forward gears (2 and up). Turns
// the powered wheels' speed into engine speed and the engine's torque into wheel torque, and
// picks the gear from road speed, throttle and the direction of travel. A shift cuts the
// torque for `shiftDuration` and blocks the next shift until `shiftDisableDuration`.

#include <vector>

namespace game::drivetrain {

class CarController;

class Transmission {
public:
    float toEngineRpm = 0.0f;  ///< engine rpm implied by the wheels in this gear (signed)
    int shiftUpRpm = 2700;     ///< engine rpm to shift up at, before the load correction
    int shiftDownRpm = 1400;   ///< engine rpm to shift down at, before the load correction
    std::vector<float> gearRatios{-6, 0, 7, 5, 3.7f, 3, 2.6f};  ///< ratio per gear index
    float finalGearRatio = 3.7f;
    int gear = 0;                ///< current gear index
    float shiftDuration = 0.4f;  ///< seconds a shift passes no torque
    float shiftTimer = 0.0f;     ///< seconds into the current shift
    bool isShifting = false;
    float shiftDisableDuration = 0.7f;  ///< seconds from a shift's start with no new shift
    float disableTimer = 0.0f;          ///< seconds counted towards shiftDisableDuration
    bool isDisabled = false;            ///< up and down shifts are blocked
    float fromEngineTorque = 0.0f;      ///< N·m from the engine's last step
    float toWheelTorque = 0.0f;         ///< N·m out of the gearbox, all wheels together

    void Main(CarController& controller);
    /// One gear up unless a shift runs, shifts are blocked or this is the top gear.
    bool ShiftUp();
    /// One gear down, never below first gear (index 2).
    bool ShiftDown();

private:
    void countDisableTimer(float dt);
};

}  // namespace game::drivetrain
