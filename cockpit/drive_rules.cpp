/*
 * Stateless arithmetic for pedals, brake meter and steering wheel. Callers keep the values between
 * frames and pass them back in, so the results depend on the arguments alone.
 */
#include "cockpit/drive_rules.h"

#include <algorithm>
#include <cmath>

namespace game {

PedalOutput pedalsToVehicle(float v, float forward, float backward, bool continuous,
                            bool ctrlHeld) {
    if (!continuous) {
        if (ctrlHeld) return {-backward, 0.0f};
        return {forward, backward};
    }
    if (v > 0.1f) return {forward, backward};
    // From here the bus is nearly stopped or rolling backwards, so the backward demand drives
    // instead of braking.
    if (backward > 0.1f) return {-backward, 0.0f};
    // Rolling back at -3 m/s with forward 0.8 gives service brake 0.8 and no throttle; above -0.1
    // m/s the next line drives off.
    if (forward > 0.1f && v < -0.1f) return {0.0f, forward};
    if (forward > 0.1f) return {forward, 0.0f};
    return {0.0f, 0.0f};
}

float brakeMeterStep(float meter, bool brakeAtSpeed, float sharedSpeed, float dt) {
    if (brakeAtSpeed && sharedSpeed >= 1.0f)
        meter += dt * 0.1f * 5.0f;
    else
        meter += dt / -5.0f;
    return std::clamp(meter, 0.0f, 1.0f);
}

float angleFromScreenUp(engine::Vec2 centre, engine::Vec2 pointer) {
    const engine::Vec2 d = pointer - centre;
    const float len = glm::length(d);
    // With the pointer on the centre there is no direction, and dividing by the length would give
    // NaN.
    if (len < 1e-6f) return 0.0f;
    const float c = std::clamp(d.y / len, -1.0f, 1.0f);  // dot with (0, 1)
    return glm::degrees(std::acos(c));
}

float wheelDragStep(float wheelAngle, float& prevAngle, engine::Vec2 centre, engine::Vec2 pointer,
                    float maxAngle, float deadZonePx) {
    const float a = angleFromScreenUp(centre, pointer);
    if (glm::length(pointer - centre) > deadZonePx) {
        // The angle is unsigned, so clockwise motion raises it right of centre and lowers it on
        // the left: going from 90 to 80 on the left turns the wheel +10.
        if (pointer.x > centre.x)
            wheelAngle += a - prevAngle;
        else
            wheelAngle -= a - prevAngle;
    }
    wheelAngle = std::clamp(wheelAngle, -maxAngle, maxAngle);
    prevAngle = a;
    return wheelAngle;
}

float wheelReturnStep(float wheelAngle, float speedDegPerS, float dt) {
    if (std::fabs(wheelAngle) < 1e-5f) return 0.0f;
    const float d = speedDegPerS * dt;
    // A step that would overshoot, or leave float dust behind, lands on centre.
    if (std::fabs(d) > std::fabs(wheelAngle) - 1e-3f) return 0.0f;
    return wheelAngle > 0 ? wheelAngle - d : wheelAngle + d;
}

}  // namespace game
