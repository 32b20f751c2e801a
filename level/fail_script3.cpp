/*
 * Stops the follow camera first, then hands the failure to the level controller if one is found.
 */
#include "level/fail_script3.h"

#include "engine/physics/collider.h"
#include "level/zone_helpers.h"
#include "rules/level_controls.h"

namespace game {

void FailScript3::OnTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    setFollowCamera(*this, false);
    if (auto* level = levelController(*this)) level->GameFailforAdsCalling();
}

}  // namespace game
