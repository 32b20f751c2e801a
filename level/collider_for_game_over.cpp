/*
 * Sets the run's shared fail flag on the first player touch and leaves the failing itself to a
 * delayed operation called by name.
 */
#include "level/collider_for_game_over.h"

#include "engine/physics/collider.h"
#include "level/zone_helpers.h"
#include "rules/level_controls.h"
#include "rules/run_state.h"

namespace game {

namespace {
constexpr float kDelayedFailS = 2.0f;
}

void ColliderForGameOver::Describe(engine::TypeInfo& t) {
    // The name given to Invoke in OnTriggerEnter must match this one.
    t.op("showgamefail", &ColliderForGameOver::showgamefail);
}

void ColliderForGameOver::OnTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other) || runState(engine()).fail) return;
    runState(engine()).fail = true;
    Invoke("showgamefail", kDelayedFailS);
}

void ColliderForGameOver::showgamefail() {
    setFollowCamera(*this, false);
    if (auto* level = levelController(*this)) level->GameFailforAdsCalling();
}

}  // namespace game
