/*
 * Turns mouse drag and scroll into a goal position around the target, then moves the camera part
 * of the way there each frame. LateUpdate runs its three steps in a fixed order, and they hand
 * data on through members: the angles and desiredDistance, then desiredPosition, then position.
 * Distance and the three coordinates each keep their own velocity for SmoothDamp from frame to
 * frame.
 */
#include "drivetrain/camera_default.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace game::drivetrain {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (dt <= 0) return current;
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x). With smoothTime 0.05 and dt 0.02, x is 0.8 and decay about 0.449, so
    // from rest a gap of 1 shrinks to 1.8 * 0.449, about 0.81.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Arriving past the target would be an overshoot: stop on it.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

void CameraDefault::Start() {
    Distance = std::clamp(Distance, DistanceMin, DistanceMax);
    // Saved after the clamp and before Reset, which copies it back into Distance.
    startingDistance = Distance;
    Reset();
    // Glide from where the camera stands, not from the world's origin.
    position = transform().position();
}

void CameraDefault::Reset() {
    mouseX = 0;
    mouseY = 10;
    Distance = startingDistance;
    desiredDistance = startingDistance;
}

void CameraDefault::LateUpdate() {
    if (!TargetLookAt) return;
    HandlePlayerInput();
    CalculateDesiredPosition();
    UpdatePosition();
}

// Whole turns come off first, so 725 becomes 5 and passes a limit of 80, where a plain clamp would
// give 80.
float CameraDefault::ClampAngle(float angle, float min, float max) {
    while (angle < -360 || angle > 360) angle += angle < -360 ? 360.0f : -360.0f;
    return std::clamp(angle, min, max);
}

void CameraDefault::HandlePlayerInput() {
    const engine::Input& in = scene().engine().input();
    if (in.GetMouseButton(0)) {
        mouseX += in.GetAxis("Mouse X") * X_MouseSensitivity;
        mouseY -= in.GetAxis("Mouse Y") * Y_MouseSensitivity;
    }
    mouseY = ClampAngle(mouseY, Y_MinLimit, Y_MaxLimit);
    const float scroll = in.GetAxis("Mouse ScrollWheel");
    // The step starts from the smoothed Distance, not the earlier goal: at 6 m, a scroll of 0.1
    // times 5 aims for 5.5 m.
    if (scroll < -0.01f || scroll > 0.01f)
        desiredDistance =
            std::clamp(Distance - scroll * MouseWheelSensitivity, DistanceMin, DistanceMax);
}

engine::Vec3 CameraDefault::CalculatePosition(float rotationX, float rotationY,
                                              float distance) const {
    const engine::Quat turn = glm::angleAxis(glm::radians(rotationY), engine::kUp) *
                              glm::angleAxis(glm::radians(rotationX), engine::kRight);
    return TargetLookAt->position() + turn * engine::Vec3(0, 0, -distance);
}

void CameraDefault::CalculateDesiredPosition() {
    Distance =
        SmoothDamp(Distance, desiredDistance, velocityDistance, DistanceSmooth, time().deltaTime);
    desiredPosition = CalculatePosition(mouseY, mouseX, Distance);
}

void CameraDefault::UpdatePosition() {
    const float dt = time().deltaTime;
    position.x = SmoothDamp(position.x, desiredPosition.x, velX, X_Smooth, dt);
    position.y = SmoothDamp(position.y, desiredPosition.y, velY, Y_Smooth, dt);
    position.z = SmoothDamp(position.z, desiredPosition.z, velZ, X_Smooth, dt);
    // The position goes in before lookAt, which turns the camera from where it then stands.
    transform().setPosition(position);
    transform().lookAt(TargetLookAt->position());
}

}  // namespace game::drivetrain
