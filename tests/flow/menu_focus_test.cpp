// Menus by keys and pad: the focus moves between the buttons a tap could reach, Enter and A
// press the focused one as a finger would, Escape and B are the back key.

#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "tests/flow/menu_fixture.h"

namespace {

// Drives the menus with simulated keys and pad buttons, then checks where the focus lands and what
// a press stores, opens or closes. Each test opens a scene through the fixture, sends presses that
// last a frame, and reads the focused object's name back from the scene's navigator. The navigator
// is looked up again on each call, so the helpers still work after a press has changed the scene.
class MenuFocus : public menu_test::MenuFixture {
protected:
    engine::FocusNavigator& focus() { return *scene().FindObjectOfType<engine::FocusNavigator>(); }
    // Gives an empty string when nothing has the focus, so a comparison with a button's name fails
    // instead of reading through null.
    std::string focused() {
        engine::GameObject* g = focus().focused();
        return g ? g->name() : "";
    }
    // Down for one frame and up for the next, so two calls in a row count as two separate presses.
    void pad(engine::PadButton b) {
        input().setPadButton(b, true);
        step();
        input().setPadButton(b, false);
        step();
    }
};

TEST_F(MenuFocus, KeysWalkTheMenuAndEnterPressesTheFocusedButton) {
    storeInt(game::keys::kAlreadyRated, 1);
    openMenu();
    EXPECT_FALSE(focus().focusVisible()) << "no frame until a key is used";
    key(engine::Key::Down);
    EXPECT_TRUE(focus().focusVisible());
    EXPECT_EQ(focused(), "PlayButton") << "the first push shows the first button";
    // Each row starts where the one before it landed. The second Right stays on ExitButton, which
    // has nothing further right to go to.
    const struct {
        engine::Key key;
        const char* lands;
    } walk[] = {{engine::Key::Down, "ModeButton"},       {engine::Key::Down, "SettingsButton"},
                {engine::Key::Down, "DrivetrainButton"}, {engine::Key::Down, "MoreAppsButton"},
                {engine::Key::Right, "ExitButton"},      {engine::Key::Right, "ExitButton"},
                {engine::Key::Left, "MoreAppsButton"},   {engine::Key::Left, "RateButton"},
                {engine::Key::Up, "DrivetrainButton"},   {engine::Key::Tab, "RateButton"}};
    for (const auto& w : walk) {
        key(w.key);
        EXPECT_EQ(focused(), w.lands);
    }
    // Only the dialog's buttons can be reached while it is up.
    key(engine::Key::Tab);
    // The walk ended on RateButton; two Tabs carry the focus from there to ExitButton.
    key(engine::Key::Tab);
    ASSERT_EQ(focused(), "ExitButton");
    key(engine::Key::Return);
    ASSERT_TRUE(shown("ExitDialog"));
    advance(0.5);
    std::vector<std::string> names;
    for (engine::Button* b : focus().reachableButtons()) names.push_back(b->gameObject().name());
    // The comparison is exact in order and count, so a menu button still reachable behind the
    // dialog would fail it.
    EXPECT_EQ(names, (std::vector<std::string>{"YesButton", "NoButton"}));
    key(engine::Key::Right);
    EXPECT_EQ(focused(), "NoButton") << "the focus left the covered button for the dialog";
}

TEST_F(MenuFocus, PadMovesWithStickAndDpadAndPressesWithA) {
    open("LevelSelection");
    pad(engine::PadButton::DpadRight);
    EXPECT_EQ(focused(), "Level1");
    // The first push only brought up the frame on Level1, so it takes this second one to move.
    pad(engine::PadButton::DpadRight);
    EXPECT_EQ(focused(), "Level2");
    input().setPadAxis(1, 0.9f);  // stick down
    step();
    input().setPadAxis(1, 0.0f);
    step();
    EXPECT_EQ(focused(), "Level7");
    // Level7 lies under Level2, so a row holds five. Level6 starts the second row, and the repeats
    // must leave the focus there.
    input().setPadAxis(0, -0.9f);  // stick left, held: repeats
    advance(0.5);
    input().setPadAxis(0, 0.0f);
    step();
    EXPECT_EQ(focused(), "Level6");
    pad(engine::PadButton::DpadUp);
    pad(engine::PadButton::South);
    EXPECT_EQ(stored(game::keys::kCurrentLevel), 1);
    EXPECT_TRUE(shown("PlayButton"));
    // After a tap the frame is gone: the first A only shows it again.
    ASSERT_TRUE(tap("Level3"));
    EXPECT_FALSE(focus().focusVisible());
    pad(engine::PadButton::South);
    EXPECT_TRUE(focus().focusVisible());
    EXPECT_EQ(stored(game::keys::kCurrentLevel), 3);
    // The tap on Level3 did not move the focus from Level1, so this press changes the stored level
    // from 3 back to 1.
    pad(engine::PadButton::South);
    EXPECT_EQ(stored(game::keys::kCurrentLevel), 1);
    EXPECT_TRUE(shown("PlayButton"));
}

TEST_F(MenuFocus, BackKeyLeavesTheScreenOrClosesTheGaragesDialogFirst) {
    struct Case {
        const char* scene;
        const char* lands;
    };
    for (const Case& c :
         {Case{"LevelSelection", "BusSelection"}, Case{"Environment Selection", "MainMenu"},
          Case{"BusSelection", "MainMenu"}}) {
        SCOPED_TRACE(c.scene);
        open(c.scene);
        key(engine::Key::Escape);
        step();
        EXPECT_EQ(sceneName(), c.lands);
    }
    open("BusSelection");
    ASSERT_TRUE(tap("RightButton"));
    ASSERT_TRUE(tap("BuyButton"));
    advance(0.5);
    pad(engine::PadButton::East);
    EXPECT_EQ(sceneName(), "BusSelection") << "B closed the dialog, not the garage";
    EXPECT_TRUE(shown("BackButton"));
    // The closing dialog gets time to disappear before the next B, which must then leave the
    // garage.
    advance(1.2);
    EXPECT_FALSE(shown("NotEnoughCashDialog"));
    pad(engine::PadButton::East);
    step();
    EXPECT_EQ(sceneName(), "MainMenu");
}

}  // namespace
