/*
 * Chooses where a reset bus stands. Awake hands place to the vehicle controller as its placeReset
 * callback, and FixedUpdate records how far along the route the bus has come while near it. A pose
 * that is near the route and clear is left alone. Otherwise place starts from the nearest route
 * point, held back to that record, and walks towards the route's start, asking groundUnder for a
 * height and clearAt for room at each spot.
 */
#include "level/reset_on_road.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "vehicle/vehicle_controller.h"

namespace game {

namespace {
constexpr float kMaxStepM = 1.0f;  ///< ground higher under one corner than another: not clear

/// Nearest point of the route to `p` across the ground: segment index and share along it.
void nearestOnRoute(const std::vector<engine::Vec3>& route, const engine::Vec3& p, size_t& seg,
                    float& share, float& distance) {
    // A tie keeps the earlier segment, as the comparison below is strict. With fewer than two
    // points the loop does not run and distance stays 1e30, so callers check the route's size
    // first.
    seg = 0, share = 0, distance = 1e30f;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const glm::vec2 a(route[i].x, route[i].z), b(route[i + 1].x, route[i + 1].z);
        const glm::vec2 ab = b - a, q(p.x, p.z);
        const float len2 = glm::dot(ab, ab);
        // A segment with no length falls back to its first point instead of dividing by zero. From
        // (0,0) to (10,0) with q at (4,3), f is 40 / 100 = 0.4 and d is 3.
        const float f = len2 > 1e-6f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(a + ab * f - q);
        if (d < distance) seg = i, share = f, distance = d;
    }
}
}  // namespace

void ResetOnRoad::Awake() {
    if (engine::Transform* shell = transform().Find("Body"))
        if (auto* box = shell->gameObject().GetComponent<engine::BoxCollider>()) {
            shellCentre_ = shell->localPosition() + box->center;
            shellHalf_ = box->size * 0.5f;
        }
    // The callback holds a bare this, which is why OnDestroy takes it away again.
    if (auto* vc = gameObject().GetComponent<engine::VehicleController>())
        vc->placeReset = [this](engine::Vec3& p, engine::Quat& q) { place(p, q); };
}

const std::vector<float>& ResetOnRoad::lengths() const {
    // The sums are rebuilt when the number of points changes, not when a point is moved in place.
    // Points (0,0), (3,4) and (3,10) give 0, 5 and 11.
    if (lengths_.size() != route.size()) {
        lengths_.assign(route.size(), 0.0f);
        for (size_t i = 1; i < route.size(); ++i) {
            const glm::vec2 d(route[i].x - route[i - 1].x, route[i].z - route[i - 1].z);
            lengths_[i] = lengths_[i - 1] + glm::length(d);
        }
    }
    return lengths_;
}

void ResetOnRoad::FixedUpdate() {
    if (route.size() < 2) return;
    size_t seg;
    float share, d;
    nearestOnRoute(route, transform().position(), seg, share, d);
    if (d > offRouteM) return;  // off the road: nothing gained
    const auto& len = lengths();
    // The maximum means that reversing takes nothing away. With 20 m and 30 m at the segment's
    // ends and a share of 0.4, the bus has come 24 m.
    progressM_ = std::max(progressM_, len[seg] + (len[seg + 1] - len[seg]) * share);
}

void ResetOnRoad::OnDestroy() {
    if (auto* vc = gameObject().GetComponent<engine::VehicleController>()) vc->placeReset = {};
}

float ResetOnRoad::offRoute(const engine::Vec3& p) const {
    if (route.size() < 2) return 0;
    size_t seg;
    float share, d;
    nearestOnRoute(route, p, seg, share, d);
    return d;
}

bool ResetOnRoad::clearAt(const engine::Vec3& p, const engine::Quat& q) const {
    auto* physics = scene().findService<engine::PhysicsWorld>();
    if (!physics) return true;
    const auto* body = gameObject().GetComponent<engine::RigidBody>();
    return !physics->overlapsBox(p + q * shellCentre_, shellHalf_ + engine::Vec3(marginM), q, body);
}

bool ResetOnRoad::groundUnder(const engine::Vec3& p, const engine::Quat& q, float& top) const {
    auto* physics = scene().findService<engine::PhysicsWorld>();
    if (!physics) return false;
    const auto* body = gameObject().GetComponent<engine::RigidBody>();
    const engine::Vec3 right = q * engine::Vec3(1, 0, 0), fwd = q * engine::Vec3(0, 0, 1);
    float low = 1e30f, high = -1e30f;
    // Nine rays cover the corners, edge middles and centre, each from 40 m above the pose to 80 m
    // below it. Heights from 0 to 0.8 m pass and give a top of 0.8; a spread of 1.2 m fails.
    for (float sx : {-1.0f, 0.0f, 1.0f})
        for (float sz : {-1.0f, 0.0f, 1.0f}) {
            const engine::Vec3 probe = p + right * (sx * shellHalf_.x) + fwd * (sz * shellHalf_.z);
            engine::RaycastHit hit;
            if (!physics->raycast(probe + engine::Vec3(0, 40, 0), {0, -1, 0}, 120.0f, hit, body))
                return false;  // an edge over nothing
            low = std::min(low, hit.point.y);
            high = std::max(high, hit.point.y);
        }
    top = high;
    return high - low <= kMaxStepM;
}

void ResetOnRoad::place(engine::Vec3& position, engine::Quat& rotation) const {
    if (route.size() < 2) return;
    if (offRoute(position) <= offRouteM && clearAt(position, rotation)) return;

    const auto* vc = gameObject().GetComponent<engine::VehicleController>();
    const float lift = vc ? vc->resetLift : 1.6f;
    size_t seg;
    float share, d;
    nearestOnRoute(route, position, seg, share, d);
    // Never further along than the bus came on the road: beside the road it may have driven on
    // past where it left it, and the reset is no short cut.
    const auto& len = lengths();
    if (len[seg] + (len[seg + 1] - len[seg]) * share > progressM_) {
        // Finds the segment that holds the recorded progress. With lengths 0, 10, 25, 40 and
        // progress 18, upper_bound gives 2, so seg is 1 and share is 8 / 15. The clamp covers
        // progress at the very end: index 4 becomes 3, so seg is 2 and share is 1.
        seg = size_t(std::upper_bound(len.begin(), len.end(), progressM_) - len.begin());
        seg = std::clamp<size_t>(seg, 1, route.size() - 1) - 1;
        const float span = len[seg + 1] - len[seg];
        share = span > 1e-6f ? std::clamp((progressM_ - len[seg]) / span, 0.0f, 1.0f) : 0.0f;
    }
    // From there, back towards the route's start a step at a time.
    engine::Vec3 at = route[seg] + (route[seg + 1] - route[seg]) * share;
    size_t i = seg;  // `at` lies on the segment from route[i] to route[i + 1]
    for (int tryNo = 0; tryNo < backTries; ++tryNo) {
        engine::Vec3 dir = route[i + 1] - route[i];
        dir.y = 0;
        // A segment without horizontal length gives no heading, so this try is passed over and the
        // walk goes on.
        if (glm::length(dir) > 1e-3f) {
            const engine::Quat q =
                engine::quatFromEulerDeg({0, glm::degrees(std::atan2(dir.x, dir.z)), 0});
            float top = 0;
            // The ground is asked first because its top sets the height at which clearAt then
            // tests the shell.
            if (groundUnder(at, q, top)) {
                const engine::Vec3 p{at.x, top + lift, at.z};
                if (clearAt(p, q)) {
                    position = p;
                    rotation = q;
                    return;
                }
            }
        }
        // A step may cross route points. With 3 m to go and 1 m left to route[i], it spends that 1
        // m, drops to the segment before and goes 2 m along it.
        float left = backStepM;
        while (left > 0) {
            const float toStart = glm::length(at - route[i]);
            if (toStart >= left) {
                at += (route[i] - at) * (left / std::max(toStart, 1e-6f));
                left = 0;
            } else if (i == 0) {
                return;  // back at the spawn and nowhere clear: leave the righted pose
            } else {
                left -= toStart;
                at = route[i];
                --i;
            }
        }
    }
}

}  // namespace game
