// The career's level list: locks and stars from the store, selecting a level, and when Play
// shows and starts it.

#include "engine/ui/image.h"
#include "flow/level_selection_script.h"
#include "tests/flow/menu_fixture.h"

namespace {

namespace keys = game::keys;

// Drives the career's level list with taps and reads the outcome from the scene's active objects
// and the store. Tests that need saved progress write it before opening the scene, since they
// check what the list shows once its first frame has run. The helpers go from a level's tile to
// its Lock and Stars children. One test enters through the main menu instead, to follow a picked
// level through the scenes between there and the list.
class LevelSelection : public menu_test::MenuFixture {
protected:
    /// Levels shown locked, as "1111111110" style flags for levels 1..10.
    engine::GameObject* part(int level, const char* name) {
        // The scene's Find passes over inactive objects, while the transform's Find also returns
        // an inactive child. A hidden lock therefore still comes back, with activeSelf false, and
        // null means that the tile is not active or has no such child.
        engine::GameObject* button = scene().Find("Level" + std::to_string(level));
        engine::Transform* t = button ? button->transform().Find(name) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // Builds one character per level, level 1 first, so that one string compare checks the whole
    // list. It needs ten active tiles, each with a Lock child.
    std::string locks() {
        std::string out;
        for (int n = 1; n <= 10; ++n) out += part(n, "Lock")->activeSelf() ? '1' : '0';
        return out;
    }
    // Returns -1 when there is no Stars object, so that an expected count of 0 cannot pass on a
    // missing one.
    int starsShown(int level) {
        engine::GameObject* stars = part(level, "Stars");
        if (!stars) return -1;
        int n = 0;
        for (int k = 0; k < 3; ++k) n += stars->transform().GetChild(k)->gameObject().activeSelf();
        return n;
    }
};

TEST_F(LevelSelection, LocksAndStarsFollowTheStore) {
    struct Case {
        const char* name;
        int totalLevels;                         ///< 0: never stored
        std::vector<std::pair<int, int>> stars;  ///< level, stored count
        const char* locks;
        std::vector<std::pair<int, int>> shownStars;  ///< level, stars shown
    };
    // Levels up to the stored total are open: 3 gives three zeros and seven ones, and 11 opens the
    // ten there are. With no total stored, level 1 is still open. Level 5 in the second case has 3
    // stars stored but is locked, so it must show 0.
    const Case cases[] = {
        {"fresh install", 0, {}, "0111111111", {{1, 0}}},
        {"three unlocked",
         3,
         {{1, 3}, {2, 2}, {3, 1}, {5, 3}},
         "0001111111",
         {{1, 3}, {2, 2}, {3, 1}, {5, 0}}},
        {"after the last level", 11, {{10, 3}, {9, 1}}, "0000000000", {{10, 3}, {9, 1}}},
        // A damaged count never shows more than three stars or fewer than none.
        {"damaged counts", 2, {{1, 7}, {2, -4}}, "0011111111", {{1, 3}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store; without this, stars from one case would carry over into the
        // next.
        store().clearForTests();
        if (c.totalLevels) store().setInt(keys::kTotalLevels, c.totalLevels);
        for (auto [level, n] : c.stars) store().setInt(keys::levelStars(level), n);
        open("LevelSelection");
        EXPECT_EQ(locks(), c.locks);
        for (auto [level, n] : c.shownStars) EXPECT_EQ(starsShown(level), n) << "level " << level;
    }
}

// The store is empty here, so only level 1 is open. Selecting and playing are separate: a locked
// tile is highlighted and stored, yet brings up no Play button.
TEST_F(LevelSelection, PlayShowsOnlyForALevelThatMayBePlayed) {
    open("LevelSelection");
    EXPECT_FALSE(shown("PlayButton")) << "nothing is selected yet";
    ASSERT_TRUE(tap("Level2"));
    EXPECT_EQ(stored(keys::kCurrentLevel), 2) << "stored for a locked level too";
    EXPECT_FALSE(shown("PlayButton"));
    EXPECT_TRUE(shown("LVL2"));
    EXPECT_TRUE(shown("Highlight2"));
    ASSERT_TRUE(tap("Level1"));
    EXPECT_TRUE(shown("PlayButton"));
    EXPECT_TRUE(shown("LVL1"));
    EXPECT_FALSE(shown("LVL2"));
    EXPECT_FALSE(shown("Highlight2"));
    ASSERT_TRUE(tap("PlayButton"));
    // The check is on the image being enabled, as Find already needs the object itself to be
    // active. The scene has not changed yet: the load comes after a delay that ends within the
    // next second.
    EXPECT_TRUE(scene().Find("Loading")->GetComponent<engine::Image>()->enabled());
    EXPECT_EQ(sceneName(), "LevelSelection");
    advance(1.0);
    EXPECT_EQ(sceneName(), "Gameplay");
}

// After Next on the last level "CurrentLevel" holds 11 while "totalLevels" may be 11 too:
// there is no level 11 to start, whatever the stored numbers say.
TEST_F(LevelSelection, PlayNeverStartsALevelPastTheTenth) {
    // A level is playable from 1 up to the lower of the total and 10. So 10 of 11 passes, 11 of 12
    // fails on the limit of ten, and 3 of 2 fails on the total.
    const struct {
        int current, total;
        bool playable;
    } cases[] = {{1, 1, true},  {10, 11, true}, {11, 11, false}, {11, 12, false},
                 {0, 5, false}, {3, 2, false},  {2, 2, true}};
    for (const auto& c : cases)
        EXPECT_EQ(game::LevelSelectionScript::playable(c.current, c.total), c.playable)
            << c.current << " of " << c.total;

    store().setInt(keys::kTotalLevels, 11);
    store().setInt(keys::kCurrentLevel, 11);
    open("LevelSelection");
    auto* list = scene().Find("LevelSelectionScript")->GetComponent<game::LevelSelectionScript>();
    // Calling the handler directly tests the script's own guard, whether or not the button is
    // shown. A valid start reaches Gameplay within 1.0 s of the tap, so 1.5 s leaves time for a
    // wrong load to appear.
    list->playbtnclick();
    advance(1.5);
    EXPECT_EQ(sceneName(), "LevelSelection");
    ASSERT_TRUE(tap("Level10"));
    EXPECT_TRUE(shown("PlayButton"));
}

TEST_F(LevelSelection, AQuickLevelPickedInTheCareerArrivesPickedAndReachesPlay) {
    // A total of 6 opens level 5 and leaves level 9 locked, as the two halves of this test need.
    storeInt(keys::kTotalLevels, 6);
    storeInt(keys::kSelectedMode, 1);
    storeInt(keys::kAlreadyRated, 1);
    openMenu();
    ASSERT_TRUE(tap("ModeButton"));
    ASSERT_TRUE(tap("QuickLevelButton"));
    ASSERT_TRUE(tap("QuickLevel5"));
    ASSERT_EQ(sceneName(), "Environment Selection");
    ASSERT_TRUE(tap("Environment2"));
    ASSERT_EQ(sceneName(), "BusSelection");
    ASSERT_TRUE(tap("SelectButton"));
    ASSERT_EQ(sceneName(), "LevelSelection");
    EXPECT_TRUE(shown("LVL5"));
    EXPECT_TRUE(shown("Highlight5"));
    ASSERT_TRUE(tap("PlayButton"));
    advance(1.2);
    EXPECT_EQ(sceneName(), "Gameplay");
    EXPECT_EQ(stored(keys::kCurrentLevel), 5);

    // The pick is shown once: the career's own way to the list starts with nothing picked.
    open("LevelSelection");
    // The stored current level was still 5 after the ride began, so the list must not select a
    // tile from that number alone.
    EXPECT_FALSE(shown("PlayButton"));
    EXPECT_FALSE(shown("LVL5"));

    // A quick pick of a level still locked shows it picked, with no Play.
    openMenu();
    ASSERT_TRUE(tap("ModeButton"));
    ASSERT_TRUE(tap("QuickLevelButton"));
    ASSERT_TRUE(tap("QuickLevel9"));
    ASSERT_TRUE(tap("Environment1"));
    ASSERT_TRUE(tap("SelectButton"));
    ASSERT_EQ(sceneName(), "LevelSelection");
    EXPECT_TRUE(shown("LVL9"));
    EXPECT_FALSE(shown("PlayButton"));
}

TEST_F(LevelSelection, StarsStandOutOnTheirTile) {
    storeInt(keys::kTotalLevels, 2);
    storeInt(keys::levelStars(1), 3);
    open("LevelSelection");
    const engine::Vec4 face = scene().Find("Level1")->GetComponent<engine::Image>()->color;
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        engine::Transform* star = part(1, "Stars")->transform().GetChild(k - 1);
        ASSERT_TRUE(star->gameObject().activeInHierarchy());
        // The ratio is the brighter luminance plus 0.05 over the darker plus 0.05: a star of 0.4
        // on a tile of 0.1 gives 0.45 / 0.15 = 3, the least allowed.
        EXPECT_GE(
            menu_test::contrast(star->gameObject().GetComponent<engine::Image>()->color, face),
            3.0f);
    }
}

TEST_F(LevelSelection, BackGoesToTheGarage) {
    open("LevelSelection");
    ASSERT_TRUE(tap("BackButton"));
    EXPECT_EQ(sceneName(), "BusSelection");
}

}  // namespace
