// The main menu: the rate counter and dialog, the exit dialog and the back key, the mode
// buttons with the clock flag, the settings pages, the title overlay and the pictures.

#include "engine/core/app_services.h"
#include "engine/ui/text.h"
#include "flow/bg_script.h"
#include "flow/main_menu_script_new.h"
#include "rules/run_state.h"
#include "tests/flow/menu_fixture.h"

namespace {

using game::keys::kAlreadyRated;
using game::keys::kShowRateDialog;

class MainMenuFlow : public menu_test::MenuFixture {
protected:
    std::vector<std::string> links() { return eng().service<engine::AppServices>().openedLinks(); }
};

TEST_F(MainMenuFlow, RateDialogComesUpOnEverySecondStartUntilLiked) {
    open("MainMenu");
    EXPECT_FALSE(shown("RateUsDialog")) << "never on the first start";
    EXPECT_EQ(stored(kShowRateDialog), 2);
    EXPECT_EQ(stored(game::keys::kSound), 1) << "copied from the sound preference";

    open("MainMenu");
    ASSERT_TRUE(tap("TapToStart"));
    ASSERT_TRUE(shown("RateUsDialog"));
    EXPECT_FALSE(shown("MainMenuButtons"));
    ASSERT_TRUE(tap("LikeButton"));
    EXPECT_EQ(stored(kAlreadyRated), 1);
    EXPECT_TRUE(shown("MainMenuButtons"));
    ASSERT_EQ(links().size(), 1u);
    EXPECT_EQ(links()[0], "market://details?id=com.switchback.offroadbus");

    for (int start = 3; start <= 6; ++start) {
        open("MainMenu");
        EXPECT_FALSE(shown("RateUsDialog")) << "start " << start;
    }
}

TEST_F(MainMenuFlow, SoundSwitchFollowsThePreferenceAtEveryStart) {
    store().setInt(game::keys::kSound2, 2);
    store().setInt(game::keys::kSound, 1);
    open("MainMenu");
    EXPECT_EQ(stored(game::keys::kSound), 2);
    store().setInt(game::keys::kSound2, 7);  // not a code: off
    open("MainMenu");
    EXPECT_EQ(stored(game::keys::kSound), 2);
}

TEST_F(MainMenuFlow, BackKeyBringsUpTheExitDialogOverWhateverIsOpen) {
    store().setInt(kShowRateDialog, 2);  // this start shows the rate dialog
    openMenu();
    ASSERT_TRUE(shown("RateUsDialog"));
    key(engine::Key::Escape);
    EXPECT_TRUE(shown("ExitDialog"));
    EXPECT_TRUE(shown("RateUsDialog")) << "the back key only adds the exit dialog";
    ASSERT_TRUE(tap("NoButton"));
    EXPECT_TRUE(shown("MainMenuButtons"));
    advance(1.6);
    EXPECT_FALSE(shown("ExitDialog"));
    EXPECT_FALSE(shown("RateUsDialog")) << "exitrate deactivates both";

    // The pad's B is the same key; Yes ends the run.
    input().setPadButton(engine::PadButton::East, true);
    step();
    input().setPadButton(engine::PadButton::East, false);
    step();
    ASSERT_TRUE(shown("ExitDialog"));
    ASSERT_TRUE(tap("YesButton"));
    EXPECT_TRUE(eng().quitRequested());
}

// A dialog closed and opened again before its 1.5 s deactivation must stay up: the pending
// deactivation would otherwise leave a blank menu with neither dialog nor buttons.
TEST_F(MainMenuFlow, DialogReopenedWithinItsClosingTimeStaysOpen) {
    struct Case {
        const char* name;
        const char* close;   ///< closes the first dialog
        const char* reopen;  ///< opens a dialog again at once
        const char* dialog;  ///< the dialog that must stay
    };
    const Case cases[] = {
        {"exit then exit", "NoButton", "ExitButton", "ExitDialog"},
        {"rate then rate", "LaterButton", "RateButton", "RateUsDialog"},
        {"exit then rate", "NoButton", "RateButton", "RateUsDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().clearForTests();
        openMenu();
        ASSERT_TRUE(tap(std::string(c.close) == "NoButton" ? "ExitButton" : "RateButton"));
        ASSERT_TRUE(tap(c.close));
        advance(0.5);
        ASSERT_TRUE(tap(c.reopen));
        advance(2.0);
        EXPECT_TRUE(shown(c.dialog));
        EXPECT_FALSE(shown("MainMenuButtons"));
    }
}

TEST_F(MainMenuFlow, ModeButtonsSetTheModeAndTheClockAndOpenTheModePage) {
    struct Case {
        const char* name;
        std::vector<std::string> taps;
        int mode;
        bool clock;
    };
    const Case cases[] = {
        {"career", {"ModeButton", "CareerButton"}, 1, true},
        {"free drive", {"ModeButton", "FreeModeButton"}, 2, false},
        // Play is career by another door, mode page included.
        {"play", {"PlayButton"}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().clearForTests();
        game::runState(eng()).timeMode = !c.clock;
        openMenu();
        for (const auto& t : c.taps) ASSERT_TRUE(tap(t)) << t;
        EXPECT_EQ(stored(game::keys::kSelectedMode), c.mode);
        EXPECT_EQ(game::runState(eng()).timeMode, c.clock);
        EXPECT_TRUE(shown("panellMode"));
        EXPECT_FALSE(shown("panellMain"));
        ASSERT_TRUE(tap("ModeOKButton"));
        EXPECT_EQ(sceneName(), "BusSelection");
        EXPECT_EQ(game::runState(eng()).timeMode, c.clock) << "the flag lasts across scenes";
    }
}

TEST_F(MainMenuFlow, SettingsButtonOpensThePlainPageWhoseOkOnlyCloses) {
    store().setInt(kAlreadyRated, 1);
    openMenu();
    ASSERT_TRUE(tap("PlayButton"));
    ASSERT_TRUE(tap("MainOKButton") == false) << "the mode page is up";
    // Back to the menu through the settings button: the plain page now.
    openMenu();
    ASSERT_TRUE(tap("SettingsButton"));
    EXPECT_TRUE(shown("panellMain"));
    EXPECT_FALSE(shown("panellMode"));
    ASSERT_TRUE(tap("MainOKButton"));
    EXPECT_FALSE(shown("SettingMode"));
    EXPECT_EQ(sceneName(), "MainMenu");
    ASSERT_TRUE(tap("MoreAppsButton"));
    ASSERT_FALSE(links().empty());
    EXPECT_EQ(links().back(), "market://search?q=pub:Switchback%20Games");
}

TEST_F(MainMenuFlow, TitleOverlayWaitsForATapUntilThePlayerHasComeHome) {
    store().setInt(kAlreadyRated, 1);
    open("MainMenu");
    advance(2.0);
    EXPECT_TRUE(shown("BG"));
    EXPECT_TRUE(shown("TitleSound"));
    EXPECT_FALSE(shown("MenuSound"));
    ASSERT_TRUE(tap("TapToStart"));
    EXPECT_FALSE(shown("BG"));
    EXPECT_FALSE(shown("TapToStart"));
    EXPECT_TRUE(shown("MenuSound"));

    // Home from the garage: the next main menu shows no overlay from its first frame.
    ASSERT_TRUE(tap("PlayButton"));
    ASSERT_TRUE(tap("ModeOKButton"));
    step();
    ASSERT_TRUE(tap("BackButton"));
    EXPECT_TRUE(game::BGScript::BGG(eng()));
    EXPECT_EQ(sceneName(), "MainMenu");
    EXPECT_FALSE(shown("BG"));
    EXPECT_TRUE(shown("PlayButton"));
}

// The title's hint says what starts the game where it runs, and on a desktop Enter does it.
TEST_F(MainMenuFlow, TitleHintFitsThePlatform) {
    const struct {
        engine::Platform platform;
        const char* hint;
    } cases[] = {
        {engine::Platform::Desktop, "CLICK OR PRESS ENTER"},
        {engine::Platform::Android, "TAP TO START"},
        {engine::Platform::IPhone, "TAP TO START"},
    };
    store().setInt(kAlreadyRated, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        input().setPlatform(c.platform);
        open("MainMenu");
        engine::GameObject* hint = scene().Find("Hint");
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->GetComponent<engine::Text>()->text, c.hint);
        if (c.platform != engine::Platform::Desktop) continue;
        advance(0.4);
        key(engine::Key::Return);
        EXPECT_FALSE(shown("BG")) << "Enter starts, as the hint says";
    }
}

TEST_F(MainMenuFlow, BackgroundPicturesComeInEverySixSecondsAndStay) {
    open("MainMenu");
    const struct {
        double at;  ///< seconds since the menu started
        int shown;
    } timeline[] = {{0.1, 1}, {5.9, 1}, {6.1, 2}, {12.1, 3}, {18.1, 4}, {30.0, 4}};
    double t = eng().time().time;
    for (const auto& p : timeline) {
        advance(p.at - (eng().time().time - t));
        int n = 0;
        for (const char* img : {"img1", "img2", "img3", "img4"}) n += shown(img);
        EXPECT_EQ(n, p.shown) << "at " << p.at << " s";
    }
}

TEST_F(MainMenuFlow, ModeBackHidesTheModeChoiceAndQuickLevelGoesThroughTheEnvironment) {
    openMenu();
    ASSERT_TRUE(tap("ModeButton"));
    ASSERT_TRUE(tap("ModeBackButton"));
    EXPECT_FALSE(shown("ModeSelection"));
    ASSERT_TRUE(tap("ModeButton"));
    ASSERT_TRUE(tap("QuickLevelButton"));
    // A locked level of the plain list is stored all the same.
    ASSERT_TRUE(tap("QuickLevel7"));
    EXPECT_EQ(stored(game::keys::kCurrentLevel), 7);
    EXPECT_EQ(sceneName(), "Environment Selection");
    ASSERT_TRUE(tap("Environment3"));
    EXPECT_EQ(game::GameConstants::enviormentNo(eng()), 3);
    EXPECT_EQ(stored(game::keys::kEnvironment), 3) << "kept for the next runs";
    EXPECT_EQ(sceneName(), "BusSelection");

    open("Environment Selection");
    ASSERT_TRUE(tap("BackButton"));
    EXPECT_EQ(sceneName(), "MainMenu");
}

TEST_F(MainMenuFlow, MusicPlaysOnIntoTheGarageAndOneCopyIsLeftOnReturn) {
    store().setInt(kAlreadyRated, 1);
    openMenu();
    engine::GameObject* music = scene().FindWithTag("Music");
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(tap("PlayButton"));
    ASSERT_TRUE(tap("ModeOKButton"));
    EXPECT_EQ(sceneName(), "BusSelection");
    EXPECT_EQ(scene().FindGameObjectsWithTag("Music").size(), 1u) << "it survived the load";
    // Home from the level list's garage by the level list: the menu brings its own copy, and
    // only one is left playing.
    ASSERT_TRUE(tap("SelectButton"));
    ASSERT_TRUE(tap("BackButton"));
    ASSERT_TRUE(tap("BackButton"));
    EXPECT_EQ(sceneName(), "MainMenu");
    step(3);
    EXPECT_EQ(scene().FindGameObjectsWithTag("Music").size(), 1u);
}

TEST_F(MainMenuFlow, DrivetrainEntryOpensTheSandbox) {
    openMenu();
    ASSERT_TRUE(tap("DrivetrainButton"));
    EXPECT_EQ(sceneName(), "Drivetrain");
}

}  // namespace
