#pragma once
// The engine's vector types: glm, with a few helpers the game uses often.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Axes of the engine's world: +Y up, +Z forward, +X right (left-handed, as the game's content
/// was authored).
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

/// Rotation from Euler angles in degrees, applied Z, then X, then Y (roll, pitch, heading).
Quat quatFromEulerDeg(const Vec3& eulerDeg);
/// Euler angles in degrees (x pitch, y heading, z roll), each in [0, 360).
Vec3 eulerDegFromQuat(const Quat& q);
/// A rotation that looks along `forward` with `up` as close to up as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

/// Degrees wrapped into (-180, 180].
float wrap180(float deg);

inline float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float moveTowards(float current, float target, float maxDelta) {
    if (target - current > maxDelta) return current + maxDelta;
    if (current - target > maxDelta) return current - maxDelta;
    return target;
}
/// A control axis moved by a hand: out towards `target` at `outPerS`, back towards centre (and
/// through it, for the other side) at `backPerS`, in units of full travel per second.
inline float rampAxis(float value, float target, float outPerS, float backPerS, float dt) {
    const bool back = value != 0 && (target * value < 0 || (target < 0 ? -target : target) <
                                                               (value < 0 ? -value : value));
    if (!back) return moveTowards(value, target, outPerS * dt);
    return moveTowards(value, target * value < 0 ? 0.0f : target, backPerS * dt);
}

/// Stored counters (cash, levels, counts) stop at the ends of a 32-bit int rather than wrap.
inline int32_t saturatingInt32(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return int32_t(v < lo ? lo : v > hi ? hi : v);
}
inline int32_t saturatingAdd(int32_t a, int32_t b) {
    return saturatingInt32(int64_t(a) + int64_t(b));
}
inline int32_t saturatingSub(int32_t a, int32_t b) {
    return saturatingInt32(int64_t(a) - int64_t(b));
}
inline int32_t saturatingMul(int32_t a, int32_t b) {
    return saturatingInt32(int64_t(a) * int64_t(b));
}

}  // namespace engine
