#include "engine/core/math.h"

#include <cmath>

namespace engine {

float wrap180(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w > 180.0f) w -= 360.0f;
    if (w <= -180.0f) w += 360.0f;
    return w;
}

Quat quatFromEulerDeg(const Vec3& e) {
    const Vec3 r = glm::radians(e);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qz = glm::angleAxis(r.z, kForward);
    return glm::normalize(qy * qx * qz);
}

Vec3 eulerDegFromQuat(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Inverse of qy * qx * qz: read pitch from the rotated forward axis, then heading and roll.
    const Vec3 f = q * kForward;
    const Vec3 u = q * kUp;
    float pitch = std::asin(glm::clamp(-f.y, -1.0f, 1.0f));
    float heading = std::atan2(f.x, f.z);
    // Roll: angle of the rotated up around forward, measured against the un-rolled up.
    const Quat noRoll = glm::angleAxis(heading, kUp) * glm::angleAxis(pitch, kRight);
    const Vec3 u0 = noRoll * kUp;
    const Vec3 r0 = noRoll * kRight;
    float roll = std::atan2(-glm::dot(u, r0), glm::dot(u, u0));
    auto wrap = [](float deg) {
        float w = std::fmod(deg, 360.0f);
        if (w < 0) w += 360.0f;
        if (w >= 359.9995f) w = 0;
        return w;
    };
    return {wrap(glm::degrees(pitch)), wrap(glm::degrees(heading)), wrap(glm::degrees(roll))};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(kForward, f);  // looking straight up or down
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
