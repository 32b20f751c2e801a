#pragma once
// On each bus's root: where the reset button and key stand the bus. Righted where it is when
// that pose is clear of every solid and on the road; caught against a tree or a rock, or
// off the road, the bus is put back on the nearest point of the route behind it, facing along
// the route, at the first place back from there where it stands clear. "Behind" is judged by
// how far along the road the bus has come: a bus that left the road and drove on beside it is
// put back where it left, never further on.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class ResetOnRoad final : public engine::Component {
public:
    std::vector<engine::Vec3> route;  ///< the level's route, spawn to finish
    float offRouteM = 4.0f;           ///< metres from the route that still count as on it
    float backStepM = 3.0f;           ///< how far each try moves back along the route, metres
    float marginM = 0.4f;             ///< air left around the shell against any solid, metres
    int backTries = 40;               ///< tries back along the route before giving up

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    /// The reset's pose: `position` (the righted, lifted one) and `rotation` are kept when they
    /// are clear and on the road, else moved to the route.
    void place(engine::Vec3& position, engine::Quat& rotation) const;
    /// Whether the bus's shell at this pose of its root stands clear of every solid.
    bool clearAt(const engine::Vec3& position, const engine::Quat& rotation) const;
    /// Horizontal metres from `p` to the route.
    float offRoute(const engine::Vec3& p) const;
    /// Metres along the route, from its start, of the furthest point the bus reached on the road.
    float progressM() const { return progressM_; }

private:
    /// The highest solid under the shell's footprint at this spot and heading, if any.
    bool groundUnder(const engine::Vec3& p, const engine::Quat& q, float& top) const;
    /// Metres along the route at the start of each of its points, over the ground.
    const std::vector<float>& lengths() const;
    mutable std::vector<float> lengths_;
    float progressM_ = 0;
    engine::Vec3 shellCentre_{0, 1.9f, 0};  ///< in the bus's own frame
    engine::Vec3 shellHalf_{1.25f, 1.4f, 5.75f};
};

}  // namespace game
