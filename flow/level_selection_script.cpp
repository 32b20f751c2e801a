/*
 * Start draws the list from the store, taking the padlocks off open levels and lighting their
 * stars. A press on a level goes through select, which stores the pick and shows Play only if
 * playable allows it; playbtnclick tests the same rule again before it schedules the scene load.
 * Buttons and arrays count levels from 0, while the store counts from 1. The small helpers skip
 * null objects and indexes out of range.
 */
#include "flow/level_selection_script.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "flow/menu_actions.h"
#include "rules/game_constants.h"

namespace game {

namespace {
void setActive(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
engine::GameObject* at(const std::vector<engine::GameObject*>& v, int i) {
    return i >= 0 && i < int(v.size()) ? v[size_t(i)] : nullptr;
}
}  // namespace

// A stored 11 gives 10 and a negative number gives 0, so loops over the result stay within the
// level range.
int LevelSelectionScript::unlockedCount(int totalLevels) {
    return std::clamp(totalLevels, 0, codes::kLevelCount);
}

bool LevelSelectionScript::playable(int level, int totalLevels) {
    return level >= 1 && level <= unlockedCount(totalLevels);
}

void LevelSelectionScript::Describe(engine::TypeInfo& t) {
    t.op("LevelButtonClicked", &LevelSelectionScript::LevelButtonClicked)
        .op("playbtnclick", &LevelSelectionScript::playbtnclick)
        .op("nextLevelCalling", &LevelSelectionScript::nextLevelCalling)
        .op("AdsCalling", &LevelSelectionScript::AdsCalling)
        .op("BackButtonClicked", &LevelSelectionScript::BackButtonClicked);
}

void LevelSelectionScript::Start() {
    engine().time().timeScale = 1.0f;
    auto& store = engine().store();
    const int unlocked = unlockedCount(store.getInt(keys::kTotalLevels, 1));
    // All padlocks go on first, so the result does not depend on how the scene was set up; with 3
    // levels open, locks 0 to 2 then come off.
    for (int i = 0; i < codes::kLevelCount; ++i) setActive(at(locks, i), true);
    for (int i = 0; i < unlocked; ++i) setActive(at(locks, i), false);
    for (int i = 0; i < unlocked; ++i) {
        engine::GameObject* holder = at(Stars, i);
        if (!holder) continue;
        // A damaged count never shows more stars than a level has, nor fewer than none.
        const int c = std::clamp(store.getInt(keys::levelStars(i + 1), 0), 0, 3);
        // This only turns stars on; images beyond the count keep the state they have in the scene.
        for (int k = 0; k < c; ++k)
            if (engine::Transform* star = holder->transform().GetChild(k))
                star->gameObject().SetActive(true);
    }
}

void LevelSelectionScript::LevelButtonClicked(int level) {
    playButtonClick(scene());
    select(level);
}

void LevelSelectionScript::select(int level) {
    auto& store = engine().store();
    // Index 2 is stored as level 3. The write comes before the Play test, which reads the level
    // back from the store.
    store.setInt(keys::kCurrentLevel, level + 1);
    const int current = store.getInt(keys::kCurrentLevel, 1);
    setActive(playbtn, playable(current, store.getInt(keys::kTotalLevels, 1)));
    for (int i = 0; i < codes::kLevelCount; ++i) setActive(at(LVL, i), false);
    lvl = level;
    setActive(at(LVL, lvl), true);
    for (int i = 0; i < codes::kLevelCount; ++i) setActive(at(BButton, i), false);
    setActive(at(BButton, lvl), true);
}

void LevelSelectionScript::playbtnclick() {
    // "CurrentLevel" holds 11 after the last level's Next: there is no such level to start.
    auto& store = engine().store();
    if (!playable(store.getInt(keys::kCurrentLevel, 1), store.getInt(keys::kTotalLevels, 1)))
        return;
    showLoadingPicture(scene());
    Invoke("AdsCalling", 0.5f);
    Invoke("nextLevelCalling", 1.0f);
}

void LevelSelectionScript::nextLevelCalling() {
    engine().scenes().LoadScene(scenes::kGameplay);
}

void LevelSelectionScript::BackButtonClicked() {
    playButtonClick(scene());
    engine().scenes().LoadScene(scenes::kBusSelection);
}

}  // namespace game
