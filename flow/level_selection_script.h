#pragma once
// The career's level list: a button per level (ten), a padlock on the levels still locked and
// the best stars on the others. Pressing a level picks it; Play, there only when the picked
// level is open, loads the level scene. Reads "totalLevels" and "level<N>stars"; writes
// "CurrentLevel".

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class LevelSelectionScript final : public engine::Component {
public:
    /// Element k belongs to level k + 1; each holds at least ten.
    std::vector<engine::Handle<engine::GameObject>> locks;
    std::vector<engine::Handle<engine::GameObject>>
        Stars;  ///< first three children are the star images
    std::vector<engine::Handle<engine::GameObject>> LVL;  ///< display of the selected level
    std::vector<engine::Handle<engine::GameObject>>
        BButton;  ///< highlight of the selected level's button
    engine::Handle<engine::GameObject> playbtn;
    int lvl = 0;  ///< index of the selected level, 0..9

    static void Describe(engine::TypeInfo& t);
    void Start() override;

    void LevelButtonClicked(int level);
    /// What a level button does after its click sound: stores and shows the pick.
    void select(int level);
    void playbtnclick();
    void nextLevelCalling();
    void AdsCalling() {}
    void BackButtonClicked();

    /// Levels shown unlocked: "totalLevels", at most ten (it holds 11 after the last one).
    static int unlockedCount(int totalLevels);
    /// Whether level `level` may be started from here.
    static bool playable(int level, int totalLevels);
};

}  // namespace game
