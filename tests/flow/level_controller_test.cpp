// The level's loop as a player meets it: the objective, the clock, pause, the one end of a
// level with its banners, dialogs, reward, unlock, stars and rating prompt, and the ways out.
// The dialogs are the ones the driving scene builds, over a stand-in row of driving controls.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/app_services.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "flow/gameplay_script.h"
#include "flow/level_selection_script.h"
#include "flow/star_class.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "scenes/gameplay_hud.h"
#include "scenes/level_dialogs.h"
#include "tests/support/headless_engine.h"

namespace {

using engine::GameObject;
using game::runState;
namespace keys = game::keys;

// Fractions are cut off, not rounded: 125.7 becomes 125 s, which is 2 minutes and 5 seconds.
// Seconds are padded to two digits, minutes are not, and a negative time shows as zero.
TEST(ClockFormat, MinutesThenSecondsWithTwoDigits) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{125.7f, "2 : 05"}, {600, "10 : 00"}, {59.9f, "0 : 59"}, {9.5f, "0 : 09"},
                 {10, "0 : 10"},     {0.4f, "0 : 00"}, {-0.5f, "0 : 00"}};
    for (const auto& c : cases)
        EXPECT_EQ(game::GameplayScript::ToMinuteSeconds(c.seconds), c.text) << c.seconds;
}

// Builds the level's dialogs over bare rectangles and texts. A test writes the store, calls start,
// then ok to get the clock going, and from there presses buttons or calls the level's end
// directly.
class LevelLoop : public testing_support::HeadlessEngine {
protected:
    /// Ten levels of 100, 150, 200 ... seconds.
    std::vector<int> times{100, 150, 200, 250, 300, 350, 400, 450, 500, 550};

    // The stored level and the mode are written before the load, because build reads the level
    // from the store. MainMenu is an empty scene, there so that Home and Next have somewhere to
    // go. The step gives the new scene its first frame.
    void start(int storedLevel, bool career = true) {
        store().setInt(keys::kCurrentLevel, storedLevel);
        runState(eng()).timeMode = career;
        eng().scenes().registerScene("MainMenu", [](engine::Scene&) {});
        loadScene("Level", [this](engine::Scene& s) { build(s); });
        step();
    }
    // Runs at each load of "Level", so also after Restart and Next. It fills hud and d with the
    // new scene's objects, and reads the level from the store so that Next's choice takes effect.
    void build(engine::Scene& s) {
        // Without this reset a reload would append five more controls behind pointers into the
        // scene that is gone.
        hud = {};
        engine::Canvas& canvas = engine::ui::makeCanvas(s, "HUD");
        // This order is the order of the flags in shown(): two steer buttons, the wheel, the
        // pedals, the gears.
        for (const char* name : {"SteerLeft", "SteerRight", "SteeringWheel", "Pedals", "Gears"})
            hud.gameButtons.push_back(
                &engine::ui::makeRect(canvas, name, engine::ui::Layout::fill()).gameObject());
        // The dashes let a test tell a clock that has not written yet from one that shows a time.
        hud.timeText =
            &engine::ui::makeText(canvas, "TimeText", engine::ui::Layout::fill(), "--:--");
        hud.cashText = &engine::ui::makeText(canvas, "XPText", engine::ui::Layout::fill(), "");
        engine::ui::makeText(canvas, "buttonclick", engine::ui::Layout::fill(), "")
            .gameObject()
            .AddComponent<engine::AudioSource>()
            .playOnAwake = false;
        s.CreateGameObject("music").setTag("Music");
        // Without a stored level it is level 1. The number goes in as stored, even outside 1 to
        // 10, so keeping it in range is left to the code under test.
        d = game::buildLevelDialogs(s, hud, times, store().getInt(keys::kCurrentLevel, 1),
                                    freeDrive);
    }
    // Reads the controls' own active flags, in the order in which build added them.
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (GameObject* g : hud.gameButtons) out.push_back(g->activeSelf());
        return out;
    }
    // Counts since the record was last cleared, so a test that loops over cases clears it first
    // when it needs a count per round.
    int count(const std::string& event) {
        int n = 0;
        for (auto& e : eng().events().recorded()) n += e["event"] == event;
        return n;
    }
    // Later matches overwrite earlier ones, so the newest wins; null means none was recorded. The
    // pointer leads into the log's own record, so read it before more is logged or the log is
    // cleared.
    const engine::EventLog::Json* last(const std::string& event) {
        const engine::EventLog::Json* found = nullptr;
        for (auto& e : eng().events().recorded())
            if (e["event"] == event) found = &e;
        return found;
    }
    float timeScale() { return eng().time().timeScale; }
    // The step lets the press take effect. Until this has run, the clock stands and the driving
    // controls stay hidden.
    void ok() {
        d.okButton->press();
        step();
    }
    /// Starts the completion and runs until its dialog is up.
    void complete() {
        // The end sequence takes about two seconds before its dialog opens; the extra tenth steps
        // safely past that. It needs a time scale of 1, or the sequence would not move on.
        d.level->GameCompleteforAdsCalling();
        advance(2.1);
    }

    // Handed to the dialogs by build; both structs hold pointers into the current scene and are
    // filled again at each load.
    game::GameplayHud hud;
    game::LevelDialogs d;
    // Must be set before start, since build passes it on while the scene loads.
    bool freeDrive = false;  ///< build the free drive's dialogs
};

TEST_F(LevelLoop, ObjectiveHoldsTheClockAndControlsUntilOk) {
    start(2);
    EXPECT_TRUE(d.objectiveDialog->activeSelf());
    EXPECT_EQ(shown(), std::vector<bool>(5, false)) << "controls wait under the objective";
    // Three seconds under the dialog would show as 147 if the clock ran; level 2 must still have
    // its full 150.
    advance(3);
    EXPECT_EQ(hud.timeText->text, "--:--") << "the authored text stays until the clock runs";
    EXPECT_FLOAT_EQ(runState(eng()).currentTime, 150);
    // A fresh install has no stored scheme: the steer buttons, not the wheel.
    ok();
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, true, true}));
    // One frame takes 150 to just under it, and since fractions are cut off, 149 is shown as 2
    // minutes and 29 seconds.
    EXPECT_EQ(hud.timeText->text, "2 : 29") << "149.98 s on the first counting frame";
    advance(1.6);
    EXPECT_FALSE(d.objectiveDialog->activeSelf()) << "gone 1.5 s after OK";
}

TEST_F(LevelLoop, TimeOutFailsTheFrameAfterTheClockReachesZero) {
    start(2);
    ok();
    runState(eng()).currentTime = 0.05f;
    // The limit of ten keeps the loop from hanging if the clock does not run; 0.05 s takes just a
    // few frames.
    int frames = 0;
    while (runState(eng()).currentTime > 0 && frames++ < 10) step();
    EXPECT_EQ(hud.timeText->text, "0 : 00") << "the last counting frame still shows the clock";
    EXPECT_FALSE(d.failBanner->enabled());
    step();
    EXPECT_TRUE(d.failBanner->enabled()) << "the failure starts one frame later";
    EXPECT_TRUE(runState(eng()).isGameComplete);
    EXPECT_EQ(shown(), std::vector<bool>(5, false));
    // The sequence in steps: the banner for the first second, the waiting notice for the next,
    // then the dialog with its sound.
    advance(1.05);
    EXPECT_FALSE(d.failBanner->enabled());
    EXPECT_TRUE(d.pleaseWait->activeSelf());
    advance(1.0);
    EXPECT_FALSE(d.pleaseWait->activeSelf());
    EXPECT_TRUE(d.failDialog->activeSelf());
    EXPECT_TRUE(d.failSound->isPlaying());
    EXPECT_FLOAT_EQ(timeScale(), 0.01f) << "the world behind the dialog crawls on";
    const auto* failed = last("level_failed");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ((*failed)["reason"], "time");
    EXPECT_EQ((*failed)["level"], 2);
    // The clock stays at its end the whole time, so this shows that a timed-out level does not
    // fail again frame after frame.
    advance(30);
    EXPECT_EQ(count("level_failed"), 1);
}

TEST_F(LevelLoop, FreeModeClockNeverRunsAndNeverTimesOut) {
    start(1, false);
    ok();
    // Longer than level 1's 100 s, so a running clock would have ended the level by now.
    advance(120);
    EXPECT_EQ(hud.timeText->text, "--:--");
    EXPECT_FLOAT_EQ(runState(eng()).currentTime, 100);
    EXPECT_FALSE(d.level->endSequenceStarted());
}

TEST_F(LevelLoop, PauseStopsTheClockAtOnceAndTheWorldASecondLater) {
    start(2);
    ok();
    advance(1);
    // Kept from just before the pause, to compare with the clock during the pause and after it.
    const float left = runState(eng()).currentTime;
    d.pauseButton->press();
    step();
    EXPECT_TRUE(runState(eng()).isGamePaused);
    EXPECT_TRUE(d.pauseDialog->activeSelf());
    EXPECT_EQ(shown(), std::vector<bool>(5, false));
    advance(0.5);
    EXPECT_FLOAT_EQ(runState(eng()).currentTime, left) << "the clock stands still at once";
    EXPECT_FLOAT_EQ(timeScale(), 1.0f) << "the world runs on while the dialog comes in";
    // Takes the wait past one second from the press, when the freeze is due.
    advance(0.6);
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    d.resumeButton->press();
    step();
    EXPECT_FLOAT_EQ(timeScale(), 1.0f) << "resume unfreezes at once";
    EXPECT_FALSE(runState(eng()).isGamePaused);
    EXPECT_TRUE(d.pauseDialog->activeSelf());
    advance(0.55);
    EXPECT_FALSE(d.pauseDialog->activeSelf()) << "the dialog goes 0.5 s after resume";
    EXPECT_LT(runState(eng()).currentTime, left) << "the clock goes on from where it stood";
    // Little more than half a second has run since resume, so a drop of a whole second would mean
    // that time spent in the pause was counted.
    EXPECT_GT(runState(eng()).currentTime, left - 1.0f);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, true, true}));
}

TEST_F(LevelLoop, ResumeWithinASecondCancelsTheFreeze) {
    start(2);
    ok();
    d.pauseButton->press();
    advance(0.5);
    d.resumeButton->press();
    // Goes well past the moment when the freeze was due. If it were still pending, it would stop
    // the world with no dialog up to resume from.
    advance(2);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(LevelLoop, EscapeAndPadStartOpenAndCloseThePause) {
    start(2);
    ok();
    const struct {
        const char* what;
        // Sets the raw input state, so that the same loop can test both the keyboard and the pad.
        std::function<void(engine::Input&, bool)> set;
    } ways[] = {
        {"Escape", [](engine::Input& in, bool on) { in.setKey(engine::Key::Escape, on); }},
        {"pad Start",
         [](engine::Input& in, bool on) { in.setPadButton(engine::PadButton::Start, on); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.what);
        for (bool paused : {true, false}) {
            // Held for one frame and released for the next, so the second round is a new press.
            // The first press opens the pause and the second closes it.
            w.set(input(), true);
            step();
            w.set(input(), false);
            step();
            EXPECT_EQ(runState(eng()).isGamePaused, paused);
        }
    }
}

TEST_F(LevelLoop, ComingBackFromTheBackgroundPausesALevelInPlayAndNeverResumesIt) {
    auto& services = eng().service<engine::AppServices>();
    auto comeBack = [&] {
        // Raised for a single frame, so one return is seen once and not as several in a row.
        services.backFromBackground = true;
        step();
        services.backFromBackground = false;
        step();
    };
    start(2);
    comeBack();
    EXPECT_FALSE(runState(eng()).isGamePaused) << "under the objective dialog";
    ok();
    comeBack();
    EXPECT_TRUE(runState(eng()).isGamePaused);
    EXPECT_TRUE(d.pauseDialog->activeSelf());
    // A handler that toggled the pause would resume here, with the player perhaps not yet looking.
    comeBack();
    EXPECT_TRUE(runState(eng()).isGamePaused) << "a second return leaves it paused";
}

TEST_F(LevelLoop, PauseDoesNothingBeforeOkOrOnceTheLevelIsEnding) {
    start(2);
    d.pauseButton->press();
    step();
    EXPECT_FALSE(runState(eng()).isGamePaused) << "under the objective dialog";
    ok();
    d.level->GameFailforAdsCalling();
    d.pauseButton->press();
    // Within the two seconds of the failure sequence, yet past the second after which a pause
    // would have frozen the world.
    advance(1.5);
    EXPECT_FALSE(runState(eng()).isGamePaused) << "during the failure sequence";
    EXPECT_FALSE(d.pauseDialog->activeSelf());
}

TEST_F(LevelLoop, ControlSchemeTableShowsAndHidesTheSteering) {
    start(1);
    const struct {
        int controls;
        std::vector<bool> shown;
    } cases[] = {
        {1, {true, true, false, true, true}},    // buttons: the wheel hidden
        {2, {false, false, true, true, true}},   // wheel: the steer buttons hidden
        {3, {false, false, false, true, true}},  // tilt: no steering control at all
        {0, {true, true, true, true, true}},     // unknown values hide nothing
        {4, {true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controls);
        // The scheme is read from the store when the controls are shown, so a change needs no
        // reload. Hiding them first makes each row start with the whole row off.
        store().setInt(keys::kControls, c.controls);
        d.level->HideGameButtons();
        d.level->ShowGameButtons();
        EXPECT_EQ(shown(), c.shown);
    }
}

TEST_F(LevelLoop, CompletionPaysTheRewardAndUnlocksOnlyFromTheHighestLevel) {
    // Level 4 with 4 levels open opens the fifth; level 2 with 5 open is a replay and opens
    // nothing.
    const struct {
        int level, totalBefore, totalAfter;
    } cases[] = {{4, 4, 5}, {2, 5, 5}, {7, 7, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The round before ended with the world at a standstill, and at scale 0 the next end
        // sequence would not get anywhere.
        eng().time().timeScale = 1;
        store().setInt(keys::kTotalLevels, c.totalBefore);
        store().setInt(keys::kUserCash, 100);
        start(c.level);
        ok();
        complete();
        EXPECT_EQ(store().getInt(keys::kTotalLevels, 0), c.totalAfter);
        // The reward is 500 per level number: level 4 pays 2000, which makes 2100 with the 100
        // already there.
        EXPECT_EQ(store().getInt(keys::kUserCash, 0), 100 + 500 * c.level);
        EXPECT_EQ(d.rewardText->text, std::to_string(500 * c.level) + " xp");
        EXPECT_EQ(hud.cashText->text, std::to_string(100 + 500 * c.level)) << "the HUD's cash";
        const auto* cash = last("cash");
        ASSERT_NE(cash, nullptr);
        EXPECT_EQ((*cash)["reason"], "level_reward");
        EXPECT_EQ((*cash)["total"], 100 + 500 * c.level);
        EXPECT_TRUE(d.completeDialog->activeSelf());
        EXPECT_TRUE(d.completeSound->isPlaying());
        EXPECT_FLOAT_EQ(timeScale(), 0.0f) << "the world stands still behind the dialog";
    }
}

// A damaged or hostile file may hold the largest int anywhere: the reward, the unlock and the
// balance stop there instead of wrapping to a negative that would lock every level.
TEST_F(LevelLoop, AtTheEndsOfAnIntTheRewardAndUnlockStopThere) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    store().setInt(keys::kTotalLevels, kMax);
    // Ten below the limit, so the reward of the level played must run into it.
    store().setInt(keys::kUserCash, kMax - 10);
    // This number is far outside the career and plays as level 10. Its reward of 5000 would pass
    // the limit by 4990, so the balance has to stop there.
    start(kMax);
    ok();
    complete();
    EXPECT_EQ(store().getInt(keys::kTotalLevels, 0), kMax);
    EXPECT_EQ(store().getInt(keys::kUserCash, 0), kMax);
    // An unlock that wrapped to a negative number would lock even level 1.
    EXPECT_TRUE(game::LevelSelectionScript::playable(1, store().getInt(keys::kTotalLevels, 0)));
}

TEST_F(LevelLoop, RatingPromptIsOfferedOncePerOddLevelAndNeverAfterTheLike) {
    const struct {
        const char* what;
        int level;
        bool rated;
        std::vector<bool> offered;  ///< on each of two completions
    } cases[] = {
        {"first and second completion of level 3", 3, false, {true, false}},
        {"level 2", 2, false, {false, false}},
        {"level 4", 4, false, {false, false}},
        {"level 10", 10, false, {false, false}},
        {"after the like", 5, true, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store().clearForTests();
        if (c.rated) store().setInt(keys::kAlreadyRated, 1);
        // Both completions share one store, so the second sees the mark that the first one left.
        for (bool expected : c.offered) {
            eng().time().timeScale = 1;
            start(c.level);
            ok();
            complete();
            EXPECT_EQ(d.rateDialog->activeSelf(), expected);
        }
        // The mark is 2 once the prompt has been offered. Reading with a default of 1 treats a
        // mark that was not written like one that says "not yet".
        EXPECT_EQ(store().getInt(keys::alreadyShowed(c.level), 1), c.offered[0] ? 2 : 1);
    }
    // The like button stores the rating and opens the store page.
    store().clearForTests();
    eng().time().timeScale = 1;
    start(1);
    ok();
    complete();
    ASSERT_TRUE(d.rateDialog->activeSelf());
    d.likeButton->press();
    step();
    EXPECT_FALSE(d.rateDialog->activeSelf());
    EXPECT_EQ(store().getInt(keys::kAlreadyRated, 0), 1);
}

TEST_F(LevelLoop, OnlyTheFirstEndOfALevelCounts) {
    // A finish right after a fail zone must not pay or unlock behind the failed dialog, and
    // several colliders reaching the finish pay once.
    const struct {
        const char* what;
        std::vector<const char*> calls;
        // Half a second puts the second call in the middle of the first one's two-second sequence;
        // 0 makes the calls follow in the same frame.
        float gapS;  ///< game seconds between the calls
        bool failed;
    } cases[] = {
        {"fail zone, then the finish within 2 s", {"fail", "complete"}, 0.5f, true},
        {"finish, then a fail zone", {"complete", "fail"}, 0.5f, false},
        {"three colliders in the finish at once", {"complete", "complete", "complete"}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store().clearForTests();
        eng().events().clearRecorded();
        eng().time().timeScale = 1;
        start(3);
        ok();
        for (const char* call : c.calls) {
            if (std::string(call) == "fail")
                d.level->GameFailforAdsCalling();
            else
                d.level->GameCompleteforAdsCalling();
            if (c.gapS > 0) advance(c.gapS);
        }
        advance(3);
        // If a second sequence had wrongly started 0.5 s after the first, it would still have
        // about that much game time to go once the world slows. Ninety seconds at a hundredth give
        // it 0.9 s to show itself.
        advance(90);  // behind the failed dialog the world crawls on at a hundredth
        EXPECT_EQ(d.failDialog->activeSelf(), c.failed);
        EXPECT_EQ(d.completeDialog->activeSelf(), !c.failed);
        EXPECT_EQ(count("level_failed"), c.failed ? 1 : 0);
        EXPECT_EQ(count("level_complete"), c.failed ? 0 : 1);
        EXPECT_EQ(count("cash"), c.failed ? 0 : 1);
        // Level 3 pays 1500 once; three colliders paying in turn would leave 4500.
        EXPECT_EQ(store().getInt(keys::kUserCash, 0), c.failed ? 0 : 1500);
        EXPECT_EQ(store().getInt(keys::kTotalLevels, 1), 1) << "level 3 was not the highest";
    }
}

TEST_F(LevelLoop, TheClockRunsOnWhileCompletingAndTheStarsUseItsValue) {
    start(3);
    ok();
    runState(eng()).currentTime = 61.5f;  // two seconds of completing leave 59.5: two stars
    complete();
    EXPECT_NEAR(runState(eng()).currentTime, 59.5f, 0.1f);
    // Rated at the moment of the finish, 61.5 s would have earned three stars; two prove that the
    // value at the end of the sequence counts.
    EXPECT_EQ(store().getInt(keys::levelStars(3), 0), 2);
    EXPECT_TRUE(d.stars[0]->activeSelf());
    EXPECT_TRUE(d.stars[1]->activeSelf());
    EXPECT_FALSE(d.stars[2]->activeSelf());
    const auto* done = last("level_complete");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ((*done)["stars"], 2);
    EXPECT_EQ((*done)["reward"], 1500);
}

TEST_F(LevelLoop, TheDialogShowsTheLevelsBestStarsNotOnlyThisRun) {
    store().setInt(keys::levelStars(2), 3);
    start(2);
    ok();
    // Completing takes two seconds off, so this run ends at about 45 s and earns two stars, one
    // fewer than are stored.
    runState(eng()).currentTime = 47;
    complete();
    EXPECT_EQ(store().getInt(keys::levelStars(2), 0), 3) << "stars are never lowered";
    for (GameObject* s : d.stars) EXPECT_TRUE(s->activeSelf());
}

TEST(StarRating, BestCountByTimeLeftNeverLowered) {
    const struct {
        int stored;  ///< -1: never written
        float left;
        int after;  ///< -1: still unwritten
    } cases[] = {
        {3, 59.9f, 3}, {3, 60, 3},  {-1, 60, 3},     {1, 45, 2}, {2, 25, 2}, {0, 25, 1},
        {-1, 40, 2},   {-1, 20, 1}, {-1, 19.9f, -1}, {3, 45, 3}, {2, 45, 2}, {3, 25, 3},
    };
    // A store of its own with no file opened, so the rating is tested without an engine or a
    // scene.
    engine::ProgressStore store;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", " << c.left << " s left");
        store.clearForTests();
        if (c.stored >= 0) store.setInt(keys::levelStars(4), c.stored);
        // The limits are inclusive: exactly 60 s gives three stars, 40 two and 20 one, while 19.9
        // writes nothing. A stored 2 with 25 s left stays 2, and a stored 0 rises to 1.
        game::StarClass::SetStars(store, 4, c.left, 60, 40, 20);
        // The default of -1 tells a rating that was not written from a written 0.
        EXPECT_EQ(store.getInt(keys::levelStars(4), -1), c.after);
    }
}

TEST_F(LevelLoop, NextGoesOnToTheFollowingLevelAndAfterTheLastToTheMenu) {
    // A stored 0 plays as level 1 and goes on to 2; a stored 14 plays as level 10, stores 11 and
    // leaves for the menu.
    const struct {
        int level;
        int stored;
        const char* scene;
    } cases[] = {{4, 5, "Level"}, {10, 11, "MainMenu"}, {0, 2, "Level"}, {14, 11, "MainMenu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        eng().time().timeScale = 1;
        // Starts out false, so that the check at the end would notice Next setting it as the Home
        // buttons do.
        runState(eng()).BGG = false;
        eng().events().clearRecorded();
        start(c.level);
        ok();
        complete();
        d.nextButton->press();
        step();
        EXPECT_EQ(store().getInt(keys::kCurrentLevel, 0), c.stored);
        EXPECT_EQ(eng().scenes().activeSceneName(), c.scene);
        // One load comes from start and one from Next; a third would mean that the scene was
        // loaded twice.
        EXPECT_EQ(count("scene_loaded"), 2) << "the level again, or the menu";
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        EXPECT_FALSE(runState(eng()).BGG) << "Next keeps the menu's title";
    }
}

TEST_F(LevelLoop, HomeFromEveryDialogLeavesForTheMenuWithoutItsTitle) {
    // The button is fetched through a function because d is filled only by start, after this table
    // has been built. A pointer stored here would be null or left from an earlier scene.
    const struct {
        const char* dialog;
        std::function<void()> reach;
        std::function<engine::Button*()> home;
    } cases[] = {
        {"pause",
         [this] {
             d.pauseButton->press();
             advance(1.5);
         },
         [this] { return d.pauseHomeButton; }},
        {"complete", [this] { complete(); }, [this] { return d.completeHomeButton; }},
        {"fail",
         [this] {
             d.level->GameFailforAdsCalling();
             advance(2.1);
         },
         [this] { return d.failHomeButton; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        eng().time().timeScale = 1;
        runState(eng()).BGG = false;
        start(3);
        ok();
        c.reach();
        // Pause and completion stop the world and failure slows it to a hundredth, so the 1
        // expected below shows that Home restores it.
        EXPECT_NE(timeScale(), 1.0f);
        c.home()->press();
        step();
        EXPECT_EQ(eng().scenes().activeSceneName(), "MainMenu");
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        EXPECT_TRUE(runState(eng()).BGG);
        EXPECT_FALSE(runState(eng()).isGamePaused);
    }
}

TEST_F(LevelLoop, RestartFromPauseAndFromFailurePlaysTheLevelAgain) {
    for (bool fromPause : {true, false}) {
        SCOPED_TRACE(fromPause ? "pause" : "fail");
        eng().time().timeScale = 1;
        start(2);
        ok();
        runState(eng()).fail = true;  // a delayed fail zone touched in this run
        if (fromPause) {
            d.pauseButton->press();
            advance(1.5);
            d.restartButton->press();
        } else {
            d.level->GameFailforAdsCalling();
            advance(2.1);
            d.failRestartButton->press();
        }
        // One frame for the scene change and one for the new scene's first update. The reload has
        // run build again, so d now points at the new dialogs.
        step(2);
        EXPECT_EQ(eng().scenes().activeSceneName(), "Level");
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        EXPECT_FALSE(runState(eng()).isGamePaused);
        EXPECT_FALSE(runState(eng()).isGameStarted) << "the objective again";
        EXPECT_TRUE(d.objectiveDialog->activeSelf());
        EXPECT_FALSE(runState(eng()).fail) << "a new level clears the delayed zones' latch";
        // Level 2's full time again, not what was left of the run before.
        EXPECT_FLOAT_EQ(runState(eng()).currentTime, 150);
    }
}

// Play holds the stored level to the career's: the clock, the reward, the unlock, the stars and
// the rating prompt all belong to the level played (Next on the last level stores 11).
TEST_F(LevelLoop, AStoredLevelOutsideTheCareerPlaysAndPaysTheNearestLevel) {
    const struct { int stored, played; } cases[] = {{11, 10}, {40, 10}, {0, 1}, {-3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store().clearForTests();
        eng().events().clearRecorded();
        eng().time().timeScale = 1;
        // Makes the level played the highest one open, so its completion has to unlock the next: a
        // stored 11 plays level 10 and leaves 11 open.
        store().setInt(keys::kTotalLevels, c.played);
        start(c.stored);
        EXPECT_EQ(d.level->level(), c.played);
        // Levels count from 1 and the list from 0: level 10 takes entry 9, 550 s.
        EXPECT_FLOAT_EQ(runState(eng()).currentTime, float(times[size_t(c.played - 1)]));
        ok();
        complete();
        const int reward = 500 * c.played;
        EXPECT_EQ(store().getInt(keys::kUserCash, 0), reward);
        EXPECT_EQ(d.rewardText->text, std::to_string(reward) + " xp");
        EXPECT_EQ(store().getInt(keys::kTotalLevels, 0), c.played + 1);
        // Just a few seconds have passed, so even level 1 with its 100 s ends above the limit for
        // three stars.
        EXPECT_EQ(store().getInt(keys::levelStars(c.played), 0), 3);
        // The stored number must leave no stars of its own behind; -1 shows that the key was not
        // written.
        EXPECT_EQ(store().getInt(keys::levelStars(c.stored), -1), -1);
        // Level 1 is odd and gets the prompt, level 10 is even and does not. Going by the stored
        // 11 would wrongly offer it.
        EXPECT_EQ(d.rateDialog->activeSelf(), c.played == 1);
        EXPECT_EQ(store().getInt(keys::alreadyShowed(c.stored), -1), -1);
        const auto* done = last("level_complete");
        ASSERT_NE(done, nullptr);
        EXPECT_EQ((*done)["level"], c.played);
        EXPECT_EQ((*done)["reward"], reward);
        EXPECT_EQ((*last("cash"))["delta"], reward);
    }
}

// A free drive's finish ends the drive and nothing more: no reward, unlock, stars or rating
// prompt, and a dialog that offers the drive again or the way home.
TEST_F(LevelLoop, AFreeDrivesFinishEarnsNoCareerProgress) {
    freeDrive = true;
    store().setInt(keys::kUserCash, 100);
    store().setInt(keys::kTotalLevels, 1);
    start(1, false);
    // Find gives null for a path that does not exist, so the line with the time must be left out
    // and not just be empty.
    EXPECT_EQ(d.objectiveDialog->transform().Find("Panel/ObjectiveTime"), nullptr)
        << "the objective promises no clock";
    // Both texts mention the clock in a career level, so a free drive needs wording of its own.
    for (GameObject* dialog : {d.objectiveDialog, d.pauseDialog}) {
        const std::string& words =
            dialog->transform().Find("Panel/Text")->gameObject().GetComponent<engine::Text>()->text;
        EXPECT_EQ(words.find("clock runs"), std::string::npos) << words;
        EXPECT_EQ(words.find("clock stands"), std::string::npos) << words;
    }
    ok();
    advance(30);
    complete();
    EXPECT_EQ(store().getInt(keys::kUserCash, 0), 100);
    EXPECT_EQ(count("cash"), 0);
    EXPECT_EQ(store().getInt(keys::kTotalLevels, 0), 1);
    // Read with -1 so that even a written zero would count as progress.
    EXPECT_EQ(store().getInt(keys::levelStars(1), -1), -1);
    EXPECT_EQ(store().getInt(keys::alreadyShowed(1), -1), -1);
    EXPECT_FALSE(d.rateDialog->activeSelf());
    ASSERT_TRUE(d.completeDialog->activeSelf());
    // There is no following level to go on to; the restart button takes the place of Next.
    EXPECT_EQ(d.nextButton, nullptr);
    EXPECT_EQ(d.completeDialog->transform()
                  .Find("Panel/Title")
                  ->gameObject()
                  .GetComponent<engine::Text>()
                  ->text,
              "DRIVE DONE");
    const auto* done = last("level_complete");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ((*done)["reward"], 0);
    EXPECT_EQ((*done)["stars"], 0);

    // Restart drives it again, with time running once more.
    ASSERT_NE(d.completeRestartButton, nullptr);
    d.completeRestartButton->press();
    step(2);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    // These are the new scene's dialogs: the restart ran build again, and freeDrive is still set,
    // so it is a free drive once more.
    EXPECT_TRUE(d.objectiveDialog->activeSelf());
    EXPECT_FALSE(d.completeDialog->activeSelf());
}

// The rating prompt opens the same store page as the main menu's rate button.
TEST_F(LevelLoop, TheRateLinkIsTheGamesOneStorePage) {
    // Level 1 is odd and the store holds no rating, so its first completion brings up the prompt
    // with the like button.
    start(1);
    ok();
    complete();
    d.likeButton->press();
    step();
    // The whole list is compared, so a second link opened by the same press would fail the test
    // too.
    EXPECT_EQ(eng().service<engine::AppServices>().openedLinks(),
              std::vector<std::string>{"market://details?id=com.switchback.offroadbus"});
}

}  // namespace
