// Menus by keys and pad: the focus moves between the buttons a tap could reach, Enter and A
// press the focused one as a finger would, Escape and B are the back key.

#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/image.h"
#include "tests/flow/menu_fixture.h"

namespace {

// Checks that the menus can be worked without a pointer, by sending keys, pad buttons and stick
// values and asking the scene's FocusNavigator where the focus went. The focus and its visible
// frame are separate: on most screens tested here the first key or button only shows the frame,
// and the next one moves or presses. Expected landings therefore depend on the whole sequence of
// inputs before them, so adding or dropping one shifts those that follow. Landings also follow
// from where the buttons lie on the screen.
class MenuFocus : public menu_test::MenuFixture {
public:
    // Looks the navigator up in the current scene at each call, so ask again after a scene change
    // instead of keeping the reference. The scene must have one, as the result is dereferenced at
    // once.
    engine::FocusNavigator& focus() { return *scene().FindObjectOfType<engine::FocusNavigator>(); }
    // An empty name stands for no focus, so a comparison with a button's name simply fails.
    std::string focused() {
        engine::GameObject* g = focus().focused();
        return g ? g->name() : "";
    }
    // One frame down and one frame up, so that two calls in a row count as two presses and not as
    // one long hold.
    void pad(engine::PadButton b) {
        input().setPadButton(b, true);
        step();
        input().setPadButton(b, false);
        step();
    }
    /// Names of the buttons a tap could reach now.
    std::vector<std::string> reachableNames() {
        std::vector<std::string> names;
        for (engine::Button* b : focus().reachableButtons())
            names.push_back(b->gameObject().name());
        return names;
    }
};

using menu_test::contrast;

// The walk shows the layout it relies on: a column from Play down to Drivetrain, and below it a
// row of Rate, MoreApps and Exit.
TEST_F(MenuFocus, KeysWalkTheMenuAndEnterPressesTheFocusedButton) {
    storeInt(game::keys::kAlreadyRated, 1);
    openMenu();
    EXPECT_FALSE(focus().focusVisible()) << "no frame until a key is used";
    // This press is used up by showing the frame on PlayButton, so the walk's first Down is the
    // one that reaches ModeButton.
    key(engine::Key::Down);
    EXPECT_TRUE(focus().focusVisible());
    EXPECT_EQ(focused(), "PlayButton") << "the first push shows the first button";
    const struct {
        engine::Key key;
        const char* lands;
    } walk[] = {{engine::Key::Down, "ModeButton"},       {engine::Key::Down, "SettingsButton"},
                {engine::Key::Down, "DrivetrainButton"}, {engine::Key::Down, "MoreAppsButton"},
                {engine::Key::Right, "ExitButton"},      {engine::Key::Right, "ExitButton"},
                {engine::Key::Left, "MoreAppsButton"},   {engine::Key::Left, "RateButton"},
                {engine::Key::Up, "DrivetrainButton"},   {engine::Key::Tab, "RateButton"}};
    // Each step starts where the last one landed. The second Right finds nothing beyond ExitButton
    // and stays there instead of wrapping round.
    for (const auto& w : walk) {
        key(w.key);
        EXPECT_EQ(focused(), w.lands);
    }
    // Only the dialog's buttons can be reached while it is up.
    key(engine::Key::Tab);
    // The walk ended on RateButton, and two Tabs from there reach ExitButton.
    key(engine::Key::Tab);
    ASSERT_EQ(focused(), "ExitButton");
    key(engine::Key::Return);
    ASSERT_TRUE(shown("ExitDialog"));
    advance(0.5);
    std::vector<std::string> names;
    for (engine::Button* b : focus().reachableButtons()) names.push_back(b->gameObject().name());
    // The comparison includes the order, Yes before No, and fails if a menu button behind the
    // dialog can still be reached.
    EXPECT_EQ(names, (std::vector<std::string>{"YesButton", "NoButton"}));
    key(engine::Key::Right);
    EXPECT_EQ(focused(), "NoButton") << "the focus left the covered button for the dialog";
}

// With no frame between press and release, the key is already up when the navigator next runs.
// Reading only the held state would miss the tap, so the press itself has to be remembered until
// that frame.
TEST_F(MenuFocus, AnArrowOrDpadTapShorterThanAFrameMovesTheFocusOnce) {
    storeInt(game::keys::kAlreadyRated, 1);
    openMenu();
    key(engine::Key::Down);
    ASSERT_EQ(focused(), "PlayButton");
    // Each press and its release reach the input between the same two frames.
    const struct {
        std::function<void(engine::Input&, bool)> set;
        const char* lands;
    } taps[] = {
        {[](engine::Input& in, bool on) { in.setKey(engine::Key::Down, on); }, "ModeButton"},
        {[](engine::Input& in, bool on) { in.setPadButton(engine::PadButton::DpadDown, on); },
         "SettingsButton"},
        {[](engine::Input& in, bool on) { in.setKey(engine::Key::Down, on); }, "DrivetrainButton"},
        {[](engine::Input& in, bool on) { in.setKey(engine::Key::Down, on); }, "MoreAppsButton"},
        {[](engine::Input& in, bool on) { in.setKey(engine::Key::Right, on); }, "ExitButton"},
        {[](engine::Input& in, bool on) { in.setPadButton(engine::PadButton::DpadLeft, on); },
         "MoreAppsButton"},
        {[](engine::Input& in, bool on) { in.setKey(engine::Key::Left, on); }, "RateButton"},
        {[](engine::Input& in, bool on) { in.setKey(engine::Key::Up, on); }, "DrivetrainButton"},
    };
    for (const auto& t : taps) {
        t.set(input(), true);
        t.set(input(), false);
        step();
        EXPECT_EQ(focused(), t.lands);
        // Three more frames with nothing held would show a tap wrongly treated as a hold that
        // repeats.
        step(3);
        EXPECT_EQ(focused(), t.lands) << "a tap moves once";
    }
}

TEST_F(MenuFocus, EveryDialogOpensOnItsHarmlessAnswer) {
    struct Case {
        const char* dialog;
        std::function<void(MenuFocus&)> open;  ///< by keys where a key can open it
        const char* lands;
    };
    const Case cases[] = {
        {"exit, by the back key",
         [](MenuFocus& f) {
             // Without the rated flag the rate dialog could come up on some starts and take the
             // focus in place of the exit dialog.
             f.storeInt(game::keys::kAlreadyRated, 1);
             f.openMenu();
             f.key(engine::Key::Escape);
         },
         "NoButton"},
        {"exit, by its button",
         [](MenuFocus& f) {
             f.storeInt(game::keys::kAlreadyRated, 1);
             f.openMenu();
             // Tabbing until the name matches keeps this case free of the exact Tab order, but the
             // loop ends only if ExitButton can be reached.
             f.key(engine::Key::Tab);
             while (f.focused() != "ExitButton") f.key(engine::Key::Tab);
             f.key(engine::Key::Return);
         },
         "NoButton"},
        {"rate", [](MenuFocus& f) { f.storeInt("ShowRateDialog", 2), f.openMenu(); },
         "LaterButton"},
        {"buy",
         [](MenuFocus& f) {
             // The cash decides which dialog Buy opens: with 99999 it asks for a yes or no, while
             // the last case stores none and gets the dialog with only OK to find.
             f.storeInt(game::keys::kUserCash, 99999);
             f.open("BusSelection");
             f.tap("RightButton"), f.tap("BuyButton");
         },
         "NoButton"},
        {"not enough XP",
         [](MenuFocus& f) { f.open("BusSelection"), f.tap("RightButton"), f.tap("BuyButton"); },
         "OkButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Cash or a rated flag left from an earlier case would open a different dialog or none, so
        // each case starts from an empty store.
        store().clearForTests();
        c.open(*this);
        advance(0.5);
        key(engine::Key::Down);  // shows the frame where the focus is
        EXPECT_TRUE(focus().focusVisible());
        EXPECT_EQ(focused(), c.lands);
    }
}

// Only the key path asks twice; a tap on Yes quits at once, as the main menu tests show.
TEST_F(MenuFocus, QuittingByKeyTakesASecondPressOnYes) {
    storeInt(game::keys::kAlreadyRated, 1);
    openMenu();
    key(engine::Key::Escape);
    advance(0.5);
    key(engine::Key::Right);
    ASSERT_EQ(focused(), "NoButton");
    key(engine::Key::Left);
    ASSERT_EQ(focused(), "YesButton");
    key(engine::Key::Return);
    EXPECT_FALSE(eng().quitRequested()) << "the first press only arms Yes";
    EXPECT_EQ(focus().armed(), scene().Find("YesButton"));
    EXPECT_TRUE(shown("ConfirmHint"));
    // Right goes to No and Left returns to Yes. The focus is back where it was but the arming is
    // gone, so the next Return arms again and only the one after it quits.
    key(engine::Key::Right);
    key(engine::Key::Left);
    EXPECT_EQ(focus().armed(), nullptr) << "moving away forgets it";
    key(engine::Key::Return);
    EXPECT_FALSE(eng().quitRequested());
    key(engine::Key::Return);
    EXPECT_TRUE(eng().quitRequested());
}

// Runs at two window shapes, about 1.78 and 2.22 wide to high, because the choice depends on where
// the buttons end up on the screen.
TEST_F(MenuFocus, ArrowsPickTheNearestButtonInTheirConeBeforeOneOffToTheSide) {
    for (engine::Vec2 window : {engine::Vec2(1280, 720), engine::Vec2(2400, 1080)}) {
        SCOPED_TRACE(window.x);
        // Set before the scene opens, so that its first frame already has this window size.
        input().setScreenSize(window);
        open("BusSelection");
        ASSERT_TRUE(tap("RightButton"));  // bus 2: both browse buttons show
        key(engine::Key::Tab);
        while (focused() != "BackButton") key(engine::Key::Tab);
        key(engine::Key::Right);
        EXPECT_EQ(focused(), "RightButton") << "'>' lies to the right; Select lies down";
        key(engine::Key::Down);
        EXPECT_EQ(focused(), "BuyButton");
        key(engine::Key::Down);
        EXPECT_EQ(focused(), "SelectButton");
        // Nothing in the cone to the left of Select: the best one on that side.
        key(engine::Key::Left);
        EXPECT_EQ(focused(), "LeftButton");
    }
}

TEST_F(MenuFocus, TheFocusFrameStandsOutOnEveryButtonColour) {
    const std::function<void(MenuFocus&)> screens[] = {
        [](MenuFocus& f) { f.openMenu(); },
        [](MenuFocus& f) { f.openMenu(), f.tap("ModeButton"); },
        [](MenuFocus& f) { f.openMenu(), f.tap("SettingsButton"); },
        [](MenuFocus& f) { f.open("BusSelection"), f.tap("RightButton"); },
        [](MenuFocus& f) { f.open("LevelSelection"), f.tap("Level1"); },
        [](MenuFocus& f) { f.open("Environment Selection"); },
    };
    for (const auto& reach : screens) {
        store().clearForTests();
        // Has to follow the clear, which would wipe the flag again.
        storeInt(game::keys::kAlreadyRated, 1);
        reach(*this);
        key(engine::Key::Tab);
        const std::vector<std::string> names = reachableNames();
        ASSERT_FALSE(names.empty());
        // The names serve only as a count: one Tab per pass, as many passes as there are reachable
        // buttons, with the face read from whichever button has the focus.
        for (size_t i = 0; i < names.size(); ++i, key(engine::Key::Tab)) {
            SCOPED_TRACE(focused());
            engine::GameObject* f = focus().focused();
            ASSERT_NE(f, nullptr);
            const engine::Vec4 face = f->GetComponent<engine::Image>()->color;
            std::vector<engine::Image*> rings;
            focus().frame()->GetComponentsInChildren(rings);
            ASSERT_FALSE(rings.empty());
            float best = 0;
            // One ring that stands out is enough, so the best ratio counts. On a white face, for
            // example, a white ring gives 1 but a black one 1.05 / 0.05 = 21.
            for (engine::Image* ring : rings) best = std::max(best, contrast(ring->color, face));
            EXPECT_GE(best, 3.0f) << "on a face of " << face.x << ", " << face.y << ", " << face.z;
        }
    }
}

TEST_F(MenuFocus, OneEnterStartsFromTheTitle) {
    open("MainMenu");
    ASSERT_TRUE(shown("TapToStart"));
    // The title is an exception to the rule that a first press only shows the frame: here a single
    // Return acts at once.
    key(engine::Key::Return);
    EXPECT_FALSE(shown("TapToStart"));
    EXPECT_FALSE(shown("BG"));
}

TEST_F(MenuFocus, PadMovesWithStickAndDpadAndPressesWithA) {
    open("LevelSelection");
    // Shows the frame on Level1 without moving, so it takes the second press to reach Level2.
    pad(engine::PadButton::DpadRight);
    EXPECT_EQ(focused(), "Level1");
    pad(engine::PadButton::DpadRight);
    EXPECT_EQ(focused(), "Level2");
    input().setPadAxis(1, 0.9f);  // stick down
    step();
    input().setPadAxis(1, 0.0f);
    step();
    // The tiles stand in rows of five, so one step down from Level2 is 2 + 5 = 7.
    EXPECT_EQ(focused(), "Level7");
    input().setPadAxis(0, -0.9f);  // stick left, held: repeats
    advance(0.5);
    input().setPadAxis(0, 0.0f);
    step();
    // Level6 begins the second row, so further repeats while the stick is held have nowhere to go.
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
    pad(engine::PadButton::South);
    // The tap on Level3 hid the frame but left the focus on Level1, so the second A selects level
    // 1 again.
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
    // No cash is stored, so Buy on the second bus brings up the dialog that the first B has to
    // close.
    open("BusSelection");
    ASSERT_TRUE(tap("RightButton"));
    ASSERT_TRUE(tap("BuyButton"));
    advance(0.5);
    pad(engine::PadButton::East);
    EXPECT_EQ(sceneName(), "BusSelection") << "B closed the dialog, not the garage";
    EXPECT_TRUE(shown("BackButton"));
    // A closing dialog stays active for a while, so its absence can only be checked after this
    // wait.
    advance(1.2);
    EXPECT_FALSE(shown("NotEnoughCashDialog"));
    pad(engine::PadButton::East);
    step();
    EXPECT_EQ(sceneName(), "MainMenu");
}

}  // namespace

// A player pressing Enter in the garage drives on with the bus on show: the first press frames
// SELECT (not BACK, the first button in the tree), the second selects.
TEST_F(MenuFocus, TheGarageOpensOnSelectSoEnterTwiceDrivesOn) {
    // Career mode is what makes Select lead on to the level list.
    storeInt(game::keys::kSelectedMode, 1);
    open("BusSelection");
    key(engine::Key::Return);
    EXPECT_EQ(focused(), "SelectButton");
    EXPECT_EQ(sceneName(), "BusSelection") << "the first press only shows the frame";
    key(engine::Key::Return);
    advance(0.1);
    EXPECT_EQ(sceneName(), "LevelSelection");
}
