/*
 * Settles the result of a finished level when its dialog starts, then carries out the player's
 * choice of where to go next. Start rates and reports the level that GameplayScript is playing,
 * falling back on the stored level if the scene has no controller. The button handlers set the
 * time scale or leave through goHome, and Next passes the new level on through the store.
 */
#include "flow/game_complete_script.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/log.h"
#include "flow/gameplay_script.h"
#include "flow/objective_dialog_script.h"
#include "flow/pause_menu_script.h"
#include "flow/star_class.h"
#include "rules/game_constants.h"
#include "rules/level_numbers.h"
#include "rules/run_state.h"

namespace game {

void GameCompleteScript::Describe(engine::TypeInfo& t) {
    t.op("NextButtonClicked", &GameCompleteScript::NextButtonClicked)
        .op("HomeButtonClicked", &GameCompleteScript::HomeButtonClicked)
        .op("RestartButtonClicked", &GameCompleteScript::RestartButtonClicked);
}

void GameCompleteScript::Start() {
    auto& store = engine().store();
    auto* controller = scene().FindObjectOfType<GameplayScript>();
    const int level =
        controller ? controller->level() : playedLevel(store.getInt(keys::kCurrentLevel, 0));
    // A free drive reaches the finish with the clock never started: it earns no stars.
    const bool freeDrive = controller && controller->freeDrive;
    const float left = runState(engine()).currentTime;
    if (!freeDrive) StarClass::SetStars(store, level, left, star1, star2, star3);
    // Read after SetStars, so this run's result is already counted.
    const int n = store.getInt(keys::levelStars(level), 0);
    engine::logInfo("stars", std::to_string(n));
    for (int i = 0; i < n && i < int(stars.size()); ++i)
        if (stars[size_t(i)]) stars[size_t(i)]->SetActive(true);
    store.requestSave();
    // The time left is rounded to hundredths: 42.376 is reported as 42.38.
    engine().emit("level_complete", {{"level", level},
                                     {"time_left", std::round(double(left) * 100.0) / 100.0},
                                     {"stars", n},
                                     {"reward", freeDrive ? 0 : GameplayScript::levelReward(level)},
                                     {"cash", store.getInt(keys::kUserCash, 0)}});
}

void GameCompleteScript::NextButtonClicked() {
    playButtonClick(*this);
    // ShowGameComplete stops time, and the time scale is not tied to the scene, so it is restored
    // before the reload.
    engine().time().timeScale = 1.0f;
    // The level after the one played, by the rule the whole scene plays by.
    auto* controller = scene().FindObjectOfType<GameplayScript>();
    const int played = controller ? controller->level()
                                  : playedLevel(engine().store().getInt(keys::kCurrentLevel, 1));
    const int level = played + 1;
    // Stored before the reload because GameplayScript::Start reads it to pick its level. After
    // level 10 the stored value is 11, which leads to the main menu.
    engine().store().setInt(keys::kCurrentLevel, level);
    if (level > codes::kLevelCount)
        engine().scenes().LoadScene(scenes::kMainMenu);
    else
        engine().scenes().ReloadScene();
}

void GameCompleteScript::RestartButtonClicked() {
    playButtonClick(*this);
    engine().time().timeScale = 1.0f;
    // The stored level is untouched, so the same one starts again.
    engine().scenes().ReloadScene();
}

void GameCompleteScript::HomeButtonClicked() {
    playButtonClick(*this);
    goHome(*this);
}

}  // namespace game
