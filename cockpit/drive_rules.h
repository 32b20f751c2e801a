#pragma once
// The arithmetic of the cockpit, kept apart from the components so it can be checked alone:
// pedals to throttle and service brake, the brake meter, the speed display, the wheel angle.

#include <string>

#include "engine/core/math.h"

namespace game {

/// Bus speed in display units: metres per second times this.
inline constexpr float kDisplayUnitsPerMps = 3.0f;

struct PedalOutput {
    float throttle = 0;      ///< -1..1, negative drives backwards
    float serviceBrake = 0;  ///< 0..1
};

/// Throttle and service brake from the forward and backward demands (each 0..1) and the signed
/// forward speed `v` in m/s. With `continuous`, pressing against the direction of travel brakes
/// first and drives the other way once the bus is (nearly) stopped; without it, a held Control
/// key turns the backward demand into reverse throttle.
PedalOutput pedalsToVehicle(float v, float forward, float backward, bool continuous, bool ctrlHeld);

/// One frame of the brake meter (0..1): rises 0.5 per second while the brake went down at speed
/// and the bus is still at display speed >= 1, else falls 0.2 per second.
float brakeMeterStep(float meter, bool brakeAtSpeed, float sharedSpeed, float dt);

/// Display speed from the stored signed m/s value: x3, never negative.
inline float displaySpeed(float storedMps) {
    const float s = storedMps * kDisplayUnitsPerMps;
    return s < 0 ? -s : s;
}
/// The digits shown: truncated towards zero, nothing before or after.
inline std::string speedDigits(float displaySpeedValue) {
    return std::to_string(static_cast<int>(displaySpeedValue));
}

/// Unsigned angle in degrees (0..180) between screen up and `pointer - centre`, in screen
/// pixels with y growing upwards.
float angleFromScreenUp(engine::Vec2 centre, engine::Vec2 pointer);

/// One drag step of the steering wheel. Returns the new wheel angle; `prevAngle` becomes the
/// pointer's angle. Inside `deadZonePx` of the centre the wheel does not turn, but the
/// reference angle still follows the finger.
float wheelDragStep(float wheelAngle, float& prevAngle, engine::Vec2 centre, engine::Vec2 pointer,
                    float maxAngle, float deadZonePx = 20.0f);

/// A released wheel returns towards 0 at `speedDegPerS`.
float wheelReturnStep(float wheelAngle, float speedDegPerS, float dt);

}  // namespace game
