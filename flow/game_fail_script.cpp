/*
 * Restart sets the time scale back to 1 before reloading, because the failed dialog leaves the
 * world slowed to 0.01. Home hands the whole way out to goHome.
 */
#include "flow/game_fail_script.h"

#include "engine/core/engine.h"
#include "flow/objective_dialog_script.h"
#include "flow/pause_menu_script.h"

namespace game {

void GameFailScript::Describe(engine::TypeInfo& t) {
    t.op("RestartButtonClicked", &GameFailScript::RestartButtonClicked)
        .op("HomeButtonClicked", &GameFailScript::HomeButtonClicked);
}

void GameFailScript::RestartButtonClicked() {
    playButtonClick(*this);
    engine().time().timeScale = 1.0f;
    engine().scenes().ReloadScene();
}

void GameFailScript::HomeButtonClicked() {
    playButtonClick(*this);
    goHome(*this);
}

}  // namespace game
