// The route's geometry: lengths, the closest point, points and directions along it, its bends
// and the speed they allow.
#include <algorithm>
#include <cmath>
#include <limits>

#include "rules/level_layout.h"

namespace game {

using engine::Vec2;

namespace {

// The double-precision remainder in wrapPi and the conversion in forwardOf both work from this one
// value.
constexpr float kPi = 3.14159265358979f;

// Unit vector for a heading in degrees: 0 gives {0, 1} and 90 gives {1, 0}, so headings grow
// clockwise from the second axis. headingOf is the inverse but answers in radians, which is why it
// takes x before y.
Vec2 forwardOf(float headingDeg) {
    const float h = headingDeg * kPi / 180.0f;
    return {std::sin(h), std::cos(h)};
}

float headingOf(Vec2 dir) {
    return std::atan2(dir.x, dir.y);
}

// Brings an angle into -pi..pi, so a turn across the wrap stays small: from 3 to -3 the difference
// is -6, which becomes about 0.283. A non-finite angle counts as no turn.
float wrapPi(float a) {
    if (!std::isfinite(a)) return 0;
    return float(std::remainder(double(a), 2.0 * double(kPi)));
}

/// Segment index and fraction at `d` along the route.
std::pair<size_t, float> locate(const std::vector<Vec2>& route, float d) {
    if (route.size() < 2) return {0, 0};
    float acc = 0;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const float len = glm::length(route[i + 1] - route[i]);
        // The last segment takes whatever is left, and the clamp pins it to the route's ends. With
        // segments of 10 and 5 m, 12 gives {1, 0.4}, -3 gives {0, 0} and 99 gives {1, 1}; exactly
        // 10 still belongs to segment 0.
        if (d <= acc + len || i + 2 == route.size()) {
            const float t = len > 0 ? std::clamp((d - acc) / len, 0.0f, 1.0f) : 0.0f;
            return {i, t};
        }
        acc += len;
    }
    return {route.size() - 2, 1};
}

}  // namespace

bool GroundBox::containsXZ(Vec2 p, float marginM) const {
    const Vec2 f = forwardOf(headingDeg);
    // Forward turned a quarter clockwise. The offset is measured along the box's own axes, width
    // in size.x and length in size.z.
    const Vec2 r{f.y, -f.x};
    const Vec2 d = p - centre;
    return std::fabs(glm::dot(d, r)) <= size.x * 0.5f + marginM &&
           std::fabs(glm::dot(d, f)) <= size.z * 0.5f + marginM;
}

float LevelLayout::routeLength() const {
    float len = 0;
    for (size_t i = 1; i < route.size(); ++i) len += glm::length(route[i] - route[i - 1]);
    return len;
}

RouteProjection LevelLayout::closestPoint(Vec2 p) const {
    RouteProjection best;
    if (route.empty()) return best;
    if (route.size() == 1) {
        best.point = route[0];
        return best;
    }
    float bestDist2 = std::numeric_limits<float>::max();
    float acc = 0;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const Vec2 a = route[i], ab = route[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        const float len = std::sqrt(len2);
        // A zero-length segment, from a repeated point, projects to its start instead of dividing
        // by zero.
        const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const Vec2 q = a + ab * t;
        const float d2 = glm::dot(p - q, p - q);
        // Strictly nearer, so on a tie, such as at a shared corner, the earlier segment is kept.
        if (d2 < bestDist2) {
            bestDist2 = d2;
            best.point = q;
            best.distanceM = acc + t * len;
            best.tangent = len > 0 ? ab / len : Vec2{0, 1};
            best.segment = static_cast<int>(i);
            const Vec2 right{best.tangent.y, -best.tangent.x};
            // Positive to the right of travel, negative to the left.
            best.lateralM = glm::dot(p - q, right);
        }
        acc += len;
    }
    return best;
}

Vec2 LevelLayout::pointAtDistance(float distanceM) const {
    if (route.empty()) return {0, 0};
    if (route.size() == 1) return route[0];
    const auto [i, t] = locate(route, distanceM);
    return route[i] + (route[i + 1] - route[i]) * t;
}

Vec2 LevelLayout::tangentAtDistance(float distanceM) const {
    if (route.size() < 2) return {0, 1};
    const auto [i, t] = locate(route, distanceM);
    (void)t;
    return glm::normalize(route[i + 1] - route[i]);
}

float LevelLayout::curvatureAt(float distanceM, float windowM) const {
    if (route.size() < 3 || windowM <= 0) return 0;
    const float total = routeLength();
    // Near the ends the window is cut short, so the turn is divided by b - a, not by windowM. The
    // result is signed radians per metre, positive to the right: a 90 degree bend inside a 10 m
    // window gives 1.571 / 10 = 0.157.
    const float a = std::clamp(distanceM - windowM * 0.5f, 0.0f, total);
    const float b = std::clamp(distanceM + windowM * 0.5f, 0.0f, total);
    if (b - a < 1e-3f) return 0;
    const float turn = wrapPi(headingOf(tangentAtDistance(b)) - headingOf(tangentAtDistance(a)));
    return turn / (b - a);
}

float LevelLayout::recommendedSpeedAhead(float distanceM, float lookaheadM, float lateralAccelMps2,
                                         float maxSpeedMps) const {
    float speed = maxSpeedMps;
    constexpr float kStepM = 5;
    // The step count bounds the loop even if adding 5 to a very large s no longer changes it. A 12
    // m lookahead allows 4 steps, but the distance test stops after samples at 0, 5 and 10 m.
    const long long steps = (long long)(std::clamp(double(lookaheadM), 0.0, 1e6) / kStepM) + 2;
    float s = distanceM;
    for (long long i = 0; i < steps && s <= distanceM + lookaheadM + 1e-3f; ++i, s += kStepM) {
        const float k = std::fabs(curvatureAt(s));
        // From v * v * k = a: 2 m/s2 at a curvature of 0.02 allows 10 m/s. Nearly straight road is
        // skipped, which also avoids dividing by zero, and the tightest sample decides.
        if (k > 1e-5f) speed = std::min(speed, std::sqrt(lateralAccelMps2 / k));
    }
    return speed;
}

}  // namespace game
