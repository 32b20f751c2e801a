/*
 * Reacts to the bus entering a zone by reporting failure or completion to the level controller.
 * The handlers ignore colliders that are not the player's, and differ in whether they wait and
 * whether they stop the camera. The delayed one latches through shared run state.
 */
#include "level/fail_zones.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "flow/gameplay_script.h"
#include "flow/run_state.h"
#include "level/zone_helpers.h"

namespace game {

namespace {
constexpr float kDelayedFailS = 2.0f;
}

void ColliderForGameOver::Describe(engine::TypeInfo& t) {
    t.op("showgamefail", &ColliderForGameOver::showgamefail);
}

void ColliderForGameOver::OnTriggerEnter(engine::Collider& other) {
    // Setting the flag before the delay matters: further colliders arriving within the two seconds
    // find it set and return.
    if (!isPlayer(other) || runState().fail) return;
    runState().fail = true;
    Invoke("showgamefail", kDelayedFailS);
}

void ColliderForGameOver::showgamefail() {
    setFollowCamera(*this, false);
    if (auto* level = levelController(*this)) level->GameFailforAdsCalling();
}

void FailScript3::OnTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    setFollowCamera(*this, false);
    if (auto* level = levelController(*this)) level->GameFailforAdsCalling();
}

void ColliderHandler::OnTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    if (auto* level = levelController(*this)) level->GameFailforAdsCalling();
}

void CompleteScript2::OnTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    if (auto* level = levelController(*this)) level->GameCompleteforAdsCalling();
    setFollowCamera(*this, false);
    // The touching collider is a child of the object that carries the rigid body.
    if (engine::Transform* parent = other.transform().parent())
        if (auto* body = parent->gameObject().GetComponent<engine::RigidBody>())
            body->setKinematic(true);
}

}  // namespace game
