/*
 * Keeps no state of its own: every player collider that enters passes the failure to the level
 * controller, if one is found.
 */
#include "level/collider_handler.h"

#include "engine/physics/collider.h"
#include "level/zone_helpers.h"
#include "rules/level_controls.h"

namespace game {

void ColliderHandler::OnTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    if (auto* level = levelController(*this)) level->GameFailforAdsCalling();
}

}  // namespace game
