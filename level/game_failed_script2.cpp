/*
 * Sets the time scale to zero before showing the dialog; the game stops even when no dialog is
 * set.
 */
#include "level/game_failed_script2.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "level/zone_helpers.h"

namespace game {

void GameFailedScript2::OnTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    engine().time().timeScale = 0.0f;
    if (dia) dia->SetActive(true);
}

}  // namespace game
