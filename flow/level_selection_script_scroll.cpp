/*
 * A level press stores the pick, puts up the loading picture and loads the environment choice at
 * once, with no unlock test and no delay; Back returns to the main menu.
 */
#include "flow/level_selection_script_scroll.h"

#include "engine/core/engine.h"
#include "flow/menu_actions.h"
#include "rules/game_constants.h"

namespace game {

void LevelSelectionScriptScroll::Describe(engine::TypeInfo& t) {
    t.op("LevelButtonClicked", &LevelSelectionScriptScroll::LevelButtonClicked)
        .op("BackButtonClicked", &LevelSelectionScriptScroll::BackButtonClicked);
}

void LevelSelectionScriptScroll::Start() {
    engine().time().timeScale = 1.0f;
}

void LevelSelectionScriptScroll::LevelButtonClicked(int level) {
    playButtonClick(scene());
    // Buttons count from 0, so index 0 is stored as level 1.
    engine().store().setInt(keys::kCurrentLevel, level + 1);
    showLoadingPicture(scene());
    engine().scenes().LoadScene(scenes::kEnvironmentSelection);
}

void LevelSelectionScriptScroll::BackButtonClicked() {
    playButtonClick(scene());
    engine().scenes().LoadScene(scenes::kMainMenu);
}

}  // namespace game
