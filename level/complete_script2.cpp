/*
 * Reports the completion first, then stops the follow camera and freezes the bus's body.
 */
#include "level/complete_script2.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "level/zone_helpers.h"
#include "rules/level_controls.h"

namespace game {

void CompleteScript2::OnTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    if (auto* level = levelController(*this)) level->GameCompleteforAdsCalling();
    setFollowCamera(*this, false);
    // The entering collider is expected on a direct child of the object holding the rigid body;
    // with no parent or no body there, nothing is frozen.
    if (engine::Transform* parent = other.transform().parent())
        if (auto* body = parent->gameObject().GetComponent<engine::RigidBody>())
            body->setKinematic(true);
}

}  // namespace game
