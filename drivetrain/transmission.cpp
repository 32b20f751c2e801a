/*
 * Links wheels and engine once per physics step. Main first derives engine speed and wheel torque
 * from the gear held when the step begins, then advances the shift timers, and picks the gear
 * last. A new gear therefore shows in speed and torque from the next step. ShiftUp and ShiftDown
 * refuse while a shift or its block is active, whereas engaging reverse and idling into neutral
 * set the gear directly.
 */
#include "drivetrain/transmission.h"

#include <cmath>

#include "drivetrain/car_controller.h"
#include "engine/core/time.h"
#include "engine/physics/wheel_collider.h"

namespace game::drivetrain {

namespace {
constexpr float kRpmToRadPerSec = 0.10472f;
constexpr int kReverse = 0, kNeutral = 1, kFirst = 2;
}  // namespace

void Transmission::countDisableTimer(float dt) {
    // Main calls this both during a shift and after it, so the block is measured from the shift's
    // start.
    disableTimer += dt;
    if (disableTimer > shiftDisableDuration) isDisabled = false;
}

void Transmission::Main(CarController& c) {
    const float dt = engine::Time::kFixedDeltaTime;
    const int top = int(gearRatios.size()) - 1;
    const float ratio = gear >= 0 && gear <= top ? gearRatios[size_t(gear)] : 0.0f;
    const float maxRpm = c.engine.maxRpm;

    // Engine speed from the powered wheels. With no powered axle there is nothing to turn.
    if (c.motorAxleCount > 0) {
        float sum = 0;
        for (const AxleInfo& a : c.axleInfos)
            if (a.motor) sum += a.axleRpm;
        // In index 2, 100 wheel rpm gives 100 × 7 × 3.7 = 2590. The reverse ratio is negative, so
        // wheels turning backwards give a positive engine speed.
        toEngineRpm = sum / float(c.motorAxleCount) * ratio * finalGearRatio;
    } else {
        toEngineRpm = 0;
    }

    // Torque out: none past the limit in top gear or in reverse, none while shifting.
    if ((gear == top && toEngineRpm > maxRpm) || isShifting ||
        (gear == kReverse && std::fabs(toEngineRpm) > maxRpm) || c.motorAxleCount <= 0)
        toWheelTorque = 0;
    else
        toWheelTorque = fromEngineTorque * finalGearRatio * ratio;

    // A shift and its block start together: torque cut for shiftDuration, no new shift
    // until shiftDisableDuration.
    if (isShifting) {
        shiftTimer += dt;
        isDisabled = true;
        if (shiftTimer > shiftDuration) isShifting = false;
        countDisableTimer(dt);
    } else {
        shiftTimer = 0;
        if (isDisabled)
            countDisableTimer(dt);
        else
            disableTimer = 0;
    }

    const float dir = c.inputs.direction;
    // Rolling back without throttle.
    if (dir == 0 && c.velocity < 0) {
        gear = kReverse;
        isShifting = true;
    }

    if (gear >= kFirst) {
        if (dir < 0) {
            // With the throttle backwards, the forward gear is held until the vehicle has nearly
            // stopped.
            if (c.velocity < 0.4f) {
                gear = kReverse;
                isShifting = true;
            }
        } else {
            const float corr = 1 + c.engine.load / 10;
            float r = 0.5f;
            if (!c.axleInfos.empty() && c.axleInfos[0].leftWheel.collider)
                r = c.axleInfos[0].leftWheel.collider->radius;
            const float g = gearRatios[size_t(gear)];
            // Road speed at which the engine would reach shiftUpRpm. In index 2 with a 0.5 m wheel
            // and no load that is 2700 / 3.7 / 7 × 0.5 × 0.10472 = 5.5 m/s, and full load raises
            // it to 6.0. The next gear's down limit is about 4.0, low enough not to bounce
            // straight back.
            const float up = float(shiftUpRpm) * corr / finalGearRatio / g * r * kRpmToRadPerSec;
            const float down =
                float(shiftDownRpm) * corr / finalGearRatio / g * r * kRpmToRadPerSec;
            if (c.speed > up && c.speed > 4)
                isShifting = ShiftUp();
            else if (c.speed < down)
                isShifting = ShiftDown();
        }
    } else if (gear == kReverse) {
        if (dir > 0) isShifting = ShiftUp();
    } else if (gear == kNeutral) {
        if (dir > 0)
            isShifting = ShiftUp();
        else if (dir < 0)
            isShifting = ShiftDown();
    }

    // Idle to neutral, and from neutral into reverse.
    if (gear != kNeutral && toEngineRpm < 400 && dir == 0) {
        gear = kNeutral;
        isShifting = true;
    }
    if (gear == kNeutral && dir < 0 && c.velocity < 1.0f) {
        gear = kReverse;
        isShifting = true;
    }
}

bool Transmission::ShiftUp() {
    if (!isShifting && !isDisabled && gear < int(gearRatios.size()) - 1) {
        ++gear;
        return true;
    }
    return false;
}

bool Transmission::ShiftDown() {
    // Index 3 is the lowest gear this shifts out of, so it cannot land in neutral or reverse.
    if (!isShifting && !isDisabled && gear >= 3) {
        --gear;
        return true;
    }
    return false;
}

}  // namespace game::drivetrain
