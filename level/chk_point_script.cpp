#include "level/chk_point_script.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "level/zone_helpers.h"
#include "rules/run_state.h"

namespace game {

void ChkPointScript::OnTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    RunState& rs = runState(engine());
    rs.chkPointP = transform().position();
    // The world rotation: a gate under a turned parent still faces along the road.
    rs.chkPointR = transform().rotation();
    rs.hasCheckpoint = true;
    if (chkp) chkp->SetActive(false);
}

}  // namespace game
