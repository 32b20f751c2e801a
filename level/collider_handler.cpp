/*
 * Reports the failure as soon as a player collider enters; without a level controller nothing
 * happens.
 */
#include "level/collider_handler.h"

#include "engine/physics/collider.h"
#include "flow/gameplay_script.h"
#include "level/zone_helpers.h"

namespace game {

void ColliderHandler::OnTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    if (auto* level = levelController(*this)) level->GameFailforAdsCalling();
}

}  // namespace game
