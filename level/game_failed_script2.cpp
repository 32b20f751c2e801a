#include "level/game_failed_script2.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "level/zone_helpers.h"
#include "rules/run_state.h"

namespace game {

void GameFailedScript2::OnTriggerEnter(engine::Collider& other) {
    // Rolled in while the pause dialog comes up: one dialog at a time.
    if (!isPlayer(other) || runState(engine()).isGamePaused) return;
    engine().time().timeScale = 0.0f;
    if (dia) dia->SetActive(true);
}

}  // namespace game
