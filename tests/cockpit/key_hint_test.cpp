// The desktop's key hint: up for its seconds when the drive controls first appear in one of
// the first levels, again on the pause dialog's request, never on a phone, and gone once a
// finger touches the screen.

#include "cockpit/key_hint.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "tests/support/headless_engine.h"

namespace {

using engine::GameObject;
using engine::Platform;

// A pedal object stands in for the drive controls, and KeyHint is given it along with the two
// objects it shows and hides. Activating the pedal is what starts the hint, so a test sets the
// level first and then activates it.
class KeyHintTest : public testing_support::HeadlessEngine {
protected:
    // Builds everything anew and reassigns every pointer, because the table test calls it again
    // for each row.
    void SetUp() override {
        loadScene("Hint", [](engine::Scene&) {});
        hintObj = &scene().CreateGameObject("KeyHint");
        controls = &scene().CreateGameObject("AcceleratorPedal");
        controls->SetActive(false);  // under the objective dialog
        hint = &scene().CreateGameObject("Hints").AddComponent<game::KeyHint>();
        hint->hint = hintObj;
        hint->controls = controls;
        pauseKeys = &scene().CreateGameObject("PauseKeys");
        hint->pauseKeys = pauseKeys;
    }
    bool shown() const { return hintObj->activeSelf(); }

    GameObject* hintObj = nullptr;
    GameObject* controls = nullptr;
    GameObject* pauseKeys = nullptr;
    game::KeyHint* hint = nullptr;
};

// The rows put the limit between level 3 and level 4 for the hint that comes by itself. A request
// works past that limit on a desktop, while a phone gets neither.
TEST_F(KeyHintTest, ShowsWhenTheControlsAppearInTheFirstLevelsOnADesktop) {
    const struct {
        const char* what;
        Platform platform;
        int level;
        bool shownOnItsOwn;
        bool shownOnRequest;  ///< the pause dialog's keys button
    } cases[] = {
        {"level 1 on a desktop", Platform::Desktop, 1, true, true},
        {"level 3 on a desktop", Platform::Desktop, 3, true, true},
        {"level 4 on a desktop", Platform::Desktop, 4, false, true},
        {"level 1 on a phone", Platform::Android, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        input().setPlatform(c.platform);
        hint->level = c.level;
        // Time spent with the controls hidden must not use up the hint's seconds.
        advance(2.0);
        EXPECT_FALSE(shown()) << "not while the objective dialog is up";
        EXPECT_FALSE(pauseKeys->activeSelf());
        controls->SetActive(true);  // the objective's OK
        step();
        EXPECT_EQ(shown(), c.shownOnItsOwn);
        // The extra 0.1 s carries the clock just past the end of the showing.
        advance(hint->showSeconds + 0.1);
        EXPECT_FALSE(shown()) << "only for its seconds";
        hint->ShowKeysClicked();
        step();
        EXPECT_EQ(shown(), c.shownOnRequest);
        EXPECT_EQ(pauseKeys->activeSelf(), c.shownOnRequest) << "in the pause dialog too";
        advance(hint->showSeconds + 0.1);
        EXPECT_FALSE(shown());
        EXPECT_FALSE(pauseKeys->activeSelf());
    }
}

TEST_F(KeyHintTest, AFingerOnTheScreenPutsItAwayForGood) {
    hint->level = 1;
    controls->SetActive(true);
    step();
    ASSERT_TRUE(shown());
    // Pointer 1 is a finger; pointer 0, used in the next test, is the mouse.
    touch(1, {640, 360});
    step();
    lift(1, {640, 360});
    step();
    EXPECT_FALSE(shown());
    hint->ShowKeysClicked();
    step();
    EXPECT_FALSE(shown()) << "a touch screen has its own controls";
}

TEST_F(KeyHintTest, TheMouseIsNoFinger) {
    hint->level = 1;
    controls->SetActive(true);
    step();
    touch(0, {640, 360});
    step();
    lift(0, {640, 360});
    step();
    // Only a few frames have passed, so the hint's own seconds must outlast them for this to hold.
    EXPECT_TRUE(shown());
}

}  // namespace
