#pragma once
// Walks its object (a passenger) along an authored path at walking pace, turning to face the
// way it goes, and stops at the last point. Authored disabled: switching it on starts the walk
// again from the path's start point, so a stop's door operation just enables it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Transform;

class PathMover final : public Component {
public:
    /// The path as world positions; used when `pointTransforms` is empty.
    std::vector<Vec3> points;
    /// The path as scene points, read live every frame (a point may ride on a bus); when not
    /// empty it takes precedence over `points`. A null entry is skipped.
    std::vector<Handle<Transform>> pointTransforms;
    /// Index of the point the walk starts at; the points before it are never walked.
    int startIndex = 0;
    /// Metres per second along the path; default 1.4, a walking pace.
    float speed = 1.4f;
    /// Degrees per second the walker turns towards its direction of travel.
    float turnRateDeg = 360.0f;
    /// Whether starting the walk puts the object on the start point, facing the first leg.
    bool snapToStart = true;

    /// Height of the ground below a world point, or none where there is none; null: the walker
    /// keeps the heights of the path.
    std::function<std::optional<float>(Vec3)> groundHeight;
    /// Metres above the ground the walker's origin is kept when `groundHeight` is set.
    float groundOffset = 0.0f;

    /// Called once when the walker reaches the last point.
    std::function<void(PathMover&)> onFinished;
    /// Operation sent to this object (SendMessage) when the walker reaches the last point;
    /// empty: none.
    std::string finishedMessage;

    /// True once the last point is reached, until the walk starts again.
    bool finished() const { return finished_; }
    /// Index of the point walked towards now (the last one once finished).
    int targetIndex() const { return next_; }
    /// Starts the walk again from the start point, from the next Update on.
    void Restart() { pending_ = true; }

    void OnEnable() override { Restart(); }
    void Update() override;
    static void Describe(TypeInfo&);  ///< "Restart"

private:
    int pointCount() const;
    bool pointAt(int index, Vec3& out) const;
    void begin();
    void finish();
    void stand(Vec3 position);
    void face(Vec3 direction, float maxTurnDeg);

    bool pending_ = false;
    bool finished_ = false;
    int next_ = 0;
    Vec3 pathPos_{0, 0, 0};  ///< position on the path before the ground follow
};

}  // namespace engine
