/*
 * Moves an object along a list of points by a distance budget per frame. A restart only sets a
 * flag; the next Update runs the setup and, unless that already ends the walk, moves in the same
 * frame. The position on the path is kept apart from the object's transform, so following the
 * ground changes the height shown but not the distances walked. Reaching the end goes through one
 * place that marks the walk finished and then notifies listeners.
 */
#include "vehicle/path_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

namespace {}  // namespace

void PathMover::Describe(TypeInfo& t) {
    t.op("Restart", &PathMover::Restart);
}

int PathMover::pointCount() const {
    return pointTransforms.empty() ? int(points.size()) : int(pointTransforms.size());
}

// The index must be within 0 to pointCount() - 1; it is not checked here. False means a null
// entry, and `out` is then left untouched.
bool PathMover::pointAt(int index, Vec3& out) const {
    if (pointTransforms.empty()) {
        out = points[size_t(index)];
        return true;
    }
    const Transform* t = pointTransforms[size_t(index)];
    if (!t) return false;
    out = t->position();
    return true;
}

void PathMover::begin() {
    pending_ = false;
    finished_ = false;
    const int n = pointCount();
    const std::string& who = gameObject().name();
    if (n == 0) {
        // Nothing to walk: the walk is over at once, so whoever waits for it is not held up.
        logWarn("path", who + ": path has no points");
        next_ = 0;
        finish();
        return;
    }
    int start = startIndex;
    if (start < 0 || start >= n) {
        logWarn("path", who + ": start index " + std::to_string(startIndex) + " outside 0.." +
                            std::to_string(n - 1) + ", clamped");
        start = std::clamp(start, 0, n - 1);
    }
    pathPos_ = transform().position();
    next_ = start;
    Vec3 startPoint;
    // Without the snap, or when the start point is null, the walk begins from where the object
    // stands now.
    if (snapToStart && pointAt(start, startPoint)) {
        pathPos_ = startPoint;
        next_ = start + 1;
        stand(pathPos_);
        Vec3 first;
        for (int i = next_; i < n; ++i) {
            if (!pointAt(i, first)) continue;
            // No turn is longer than 180 degrees, so a limit of 360 faces the first leg at once.
            face(first - pathPos_, 360.0f);
            break;
        }
    }
    // Snapping onto the last point leaves nothing to walk. The index is pulled back so that it
    // stays a valid point.
    if (next_ >= n) {
        next_ = n - 1;
        finish();
    }
}

void PathMover::Update() {
    if (pending_) begin();
    if (finished_) return;
    const int n = pointCount();
    float budget = speed * time().deltaTime;
    if (budget <= 0.0f) return;  // paused, or no speed
    Vec3 travel{0, 0, 0};
    // Distance left over at a point is spent on the next leg, so corners cost no time: with 0.5 m
    // to go and a point 0.2 m away, 0.3 m continues beyond it.
    while (budget > 0.0f && next_ < n) {
        Vec3 p;
        if (!pointAt(next_, p)) {
            ++next_;
            continue;
        }
        const Vec3 to = p - pathPos_;
        const float len = glm::length(to);
        // This also takes points at zero distance, so the division below never has a zero length.
        if (len <= budget) {
            pathPos_ = p;
            travel += to;
            budget -= len;
            ++next_;
        } else {
            const Vec3 step = to * (budget / len);
            pathPos_ += step;
            travel += step;
            budget = 0.0f;
        }
    }
    stand(pathPos_);
    face(travel, turnRateDeg * time().deltaTime);
    if (next_ >= n) {
        next_ = n - 1;
        finish();
    }
}

void PathMover::finish() {
    // Set before the callbacks, so a listener may call Restart and the next Update begins a new
    // walk.
    finished_ = true;
    if (onFinished) onFinished(*this);
    if (!finishedMessage.empty()) gameObject().SendMessage(finishedMessage);
}

void PathMover::stand(Vec3 p) {
    if (groundHeight)
        if (const std::optional<float> g = groundHeight(p)) p.y = *g + groundOffset;
    transform().setPosition(p);
}

void PathMover::face(Vec3 dir, float maxTurnDeg) {
    if (dir.x * dir.x + dir.z * dir.z < 1e-10f) return;
    const float wanted = glm::degrees(std::atan2(dir.x, dir.z));
    const Vec3 f = transform().forward();
    // An object facing straight up or down has no heading to turn from, so it takes the wanted one
    // directly.
    const float current =
        (f.x * f.x + f.z * f.z < 1e-8f) ? wanted : glm::degrees(std::atan2(f.x, f.z));
    // Wrapping picks the shorter way round: from 170 to -170 is +20 degrees, not -340, and a limit
    // of 6 gives 176 this frame.
    const float turn = std::clamp(wrap180(wanted - current), -maxTurnDeg, maxTurnDeg);
    // Walkers stay upright: only the heading is kept.
    transform().setRotation(glm::angleAxis(glm::radians(current + turn), kUp));
}

}  // namespace engine
