#pragma once
// The level crossing's keeper: as soon as the train sets off the barrier arms come down across
// the road, and once the whole train is past the crossing it opens the gates (OpenBarrier
// lifts the arms and stops the train's sound a little later). Works once per level.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Animator;
}

namespace game {

class OpenBarrier;

class CrossingGuard final : public engine::Component {
public:
    engine::Handle<engine::Animator> train;  ///< the train's run, switched on when it sets off
    engine::Vec3 crossing{0, 0, 0};          ///< where the road crosses the track, world
    engine::Vec3 trackDirection{0, 0, 1};    ///< the train's direction of travel, unit
    float trainLengthM = 45.0f;              ///< locomotive and cars, metres
    float clearanceM = 10.0f;                ///< how far the last car must be past, metres
    std::vector<engine::Handle<engine::GameObject>>
        barriers;  ///< each with its "Arm" that comes down
    engine::Handle<OpenBarrier> gates;
    float lowerSeconds = 2.0f;  ///< how long the arms take to come down

    void Update() override;
    bool lowered() const { return lowered_ >= 1.0f; }
    bool opened() const { return opened_; }

private:
    float lowered_ = 0.0f;  ///< 0 raised .. 1 down
    bool opened_ = false;
};

/// Poses a crossing barrier's "Arm": 0 raised (arm up), 1 lowered (arm across the road).
void setBarrier(engine::GameObject& barrier, float lowered);

}  // namespace game
