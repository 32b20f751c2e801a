// The level's dialogs on the windows players have: every button on screen, big enough for a
// thumb, apart from its neighbours, pressed by a finger through the HUD under it, and reached
// by keys and pad.

#include "scenes/level_dialogs.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "scenes/gameplay_hud.h"
#include "tests/support/headless_engine.h"
#include "tests/support/screen_shapes.h"

namespace {

using engine::GameObject;
using engine::Vec2;

/// Takes the HUD's calls and does nothing with them.
class Sink final : public engine::Component {
public:
    // Both handlers are empty because the HUD only needs named targets to call. The two op lists
    // below differ by signature, so a name that passes a float must be bound to anyFloat and the
    // others to any.
    void any() {}
    void anyFloat(float) {}
    static void Describe(engine::TypeInfo& t) {
        for (const char* op : {"startEngine", "DriveButtonClicked", "ReverseButtonClicked",
                               "ResetBTTnClicked", "cameraClicked"})
            t.op(op, &Sink::any);
        for (const char* op : {"SetRaceInput", "SetRaceInputup", "SetBrakeInput",
                               "SetReverseInputup", "SetSteerInput"})
            t.op(op, &Sink::anyFloat);
    }
};

// An axis-aligned rectangle in screen pixels, with lo the smallest x and y and hi the largest.
struct Box {
    Vec2 lo, hi;
    Vec2 centre() const { return (lo + hi) * 0.5f; }
    Vec2 size() const { return hi - lo; }
};

Box screenBox(const GameObject& g) {
    const auto corners = g.GetComponent<engine::RectTransform>()->screenCorners();
    // Both corners start from the first point and then grow over all of them, so the order of the
    // corners does not matter. The object must have a RectTransform, as the pointer is used
    // unchecked.
    Box b{corners.at(0), corners.at(0)};
    for (Vec2 c : corners) b.lo = glm::min(b.lo, c), b.hi = glm::max(b.hi, c);
    return b;
}

using Window = testing_support::ScreenShape;
const std::vector<Window> kWindows = testing_support::screenShapes(true);

class LevelDialogsOnWindow : public testing_support::HeadlessEngine,
                             public testing::WithParamInterface<Window> {
protected:
    // The window size is set after the scene is built, and one frame is then run with it, so the
    // tests read rectangles laid out for the parameter's window.
    void SetUp() override {
        loadScene("Level", [this](engine::Scene& s) {
            auto& sink = s.CreateGameObject("Sink").AddComponent<Sink>();
            // One sink stands in for both receivers the HUD asks for.
            hud = game::buildGameplayHud(s, sink, sink);
            d = game::buildLevelDialogs(s, hud, {100}, 1);
        });
        input().setScreenSize(GetParam().size);
        step();
    }
    struct Dialog {
        const char* name;
        GameObject* root;
        std::vector<engine::Button*> buttons;  ///< left to right
        // For example, the complete dialog starts on index 1, Next, so a stray Return does not
        // begin leaving through Home at index 0.
        size_t firstPick = 0;                  ///< the one keys and pad start on: the safe one
        // Stays null where no button leaves the level, and so never equals a real button.
        engine::Button* leaves = nullptr;      ///< pressed by key only at the second press
    };
    // The list is built anew from `d` at each call, so it is usable only after SetUp. Tests pick
    // entries by position, 1 for pause and 2 for complete, so new dialogs belong at the end.
    std::vector<Dialog> dialogs() {
        return {
            {"objective", d.objectiveDialog, {d.okButton}},
            {"pause",
             d.pauseDialog,
             {d.resumeButton, d.restartButton, d.keysButton, d.pauseHomeButton},
             0,
             d.pauseHomeButton},
            {"complete",
             d.completeDialog,
             {d.completeHomeButton, d.nextButton},
             1,
             d.completeHomeButton},
            {"fail", d.failDialog, {d.failRestartButton, d.failHomeButton}, 0, d.failHomeButton},
            {"rate", d.rateDialog, {d.likeButton, d.laterButton}, 1},
            {"offer", d.offerDialog, {d.offerYesButton, d.offerNoButton}, 1},
        };
    }
    /// Shows only `dialog`, with the driving controls out under it; every button of it notes
    /// its own presses instead of acting.
    void showOnly(const Dialog& dialog, std::vector<std::string>& pressed) {
        // A dialog shown by an earlier pass of a test's loop would still be up, so all are hidden
        // first.
        for (const Dialog& other : dialogs()) other.root->SetActive(false);
        for (GameObject* g : hud.gameButtons) g->SetActive(true);
        dialog.root->SetActive(true);
        for (engine::Button* b : dialog.buttons) {
            b->onClick.removeAllListeners();
            const std::string name = b->gameObject().name();
            // The name is copied but the vector is held by reference: it must outlive every press
            // of this button, until the listener is replaced.
            b->onClick.addListener([&pressed, name] { pressed.push_back(name); });
        }
        advance(0.5);  // the objective pops in as the level starts
    }
    game::GameplayHud hud;
    game::LevelDialogs d;
};

TEST_P(LevelDialogsOnWindow, EveryButtonIsOnScreenBigApartAndTakesAFinger) {
    const Vec2 window = GetParam().size;
    // The limit scales with the tighter axis of a 1280x720 design. At 1920x1080 it is 48 * 1.5 =
    // 72, and the check below asks for 72 * 1.5 = 108 pixels; at 640x720 the width decides, giving
    // 24 and 36.
    const float minPixels = 48.0f * std::min(window.x / 1280.0f, window.y / 720.0f);
    for (const Dialog& dialog : dialogs()) {
        SCOPED_TRACE(dialog.name);
        std::vector<std::string> pressed;
        showOnly(dialog, pressed);
        std::vector<Box> boxes;
        for (engine::Button* b : dialog.buttons) {
            SCOPED_TRACE(b->gameObject().name());
            const Box box = screenBox(b->gameObject());
            EXPECT_GE(box.lo.x, 0);
            EXPECT_GE(box.lo.y, 0);
            EXPECT_LE(box.hi.x, window.x);
            EXPECT_LE(box.hi.y, window.y);
            EXPECT_GE(std::min(box.size().x, box.size().y), minPixels * 1.5f) << "thumb-sized";
            // On a small device the scaled limit can fall below what a thumb needs, such as 36
            // pixels at 640 wide, so a fixed floor applies too.
            if (GetParam().device) {
                EXPECT_GE(std::min(box.size().x, box.size().y), 48.0f) << "device pixels";
            }
            // A dialog's buttons stand in a row, so only their x spans are compared, and edges
            // that just touch count as apart. Comparing with the earlier boxes alone covers each
            // pair once.
            for (const Box& other : boxes)
                EXPECT_TRUE(box.hi.x <= other.lo.x || other.hi.x <= box.lo.x) << "overlaps";
            boxes.push_back(box);
            pressed.clear();
            // Finger down and finger up go in on separate frames, so the UI sees a whole tap. One
            // tap is enough even for a button that leaves; only keys and pad are asked twice.
            touch(1, box.centre());
            step();
            lift(1, box.centre());
            step();
            EXPECT_EQ(pressed, std::vector<std::string>{b->gameObject().name()})
                << "the dialog, not the HUD under it, takes the finger";
        }
    }
}

TEST_P(LevelDialogsOnWindow, KeysAndPadPickAndPressEveryButton) {
    for (const Dialog& dialog : dialogs()) {
        SCOPED_TRACE(dialog.name);
        std::vector<std::string> pressed;
        showOnly(dialog, pressed);
        // Right (or the d-pad) moves on from the first pick, wrapping round.
        for (size_t i = 0; i <= dialog.buttons.size(); ++i) {
            // The loop runs one turn more than there are buttons, which proves the wrap. The
            // complete dialog has two buttons and starts at 1, so the turns expect 1, 0, 1: Next,
            // Home, Next.
            const engine::Button* expected =
                dialog.buttons[(dialog.firstPick + i) % dialog.buttons.size()];
            pressed.clear();
            // Turns alternate between keyboard and pad within one dialog, so the pick must carry
            // over from one device to the other.
            const bool pad = i % 2 == 1;
            auto pressKey = [&] {
                if (pad)
                    input().setPadButton(engine::PadButton::South, true);
                else
                    input().setKey(engine::Key::Return, true);
                step();
                // Both are released whichever was pressed; letting go of the one that was not down
                // changes nothing.
                input().setPadButton(engine::PadButton::South, false);
                input().setKey(engine::Key::Return, false);
                step();
            };
            pressKey();
            if (expected == dialog.leaves) {
                EXPECT_TRUE(pressed.empty()) << "the first press only asks again";
                pressKey();
            }
            EXPECT_EQ(pressed, std::vector<std::string>{expected->gameObject().name()}) << i;
            if (pad)
                input().setPadButton(engine::PadButton::DpadRight, true);
            else
                input().setKey(engine::Key::Right, true);
            step();
            input().setPadButton(engine::PadButton::DpadRight, false);
            input().setKey(engine::Key::Right, false);
            step();
        }
    }
}

TEST_P(LevelDialogsOnWindow, OnlyTheDialogOnTopTakesTheKeys) {
    std::vector<std::string> pressed;
    const auto all = dialogs();
    showOnly(all[2], pressed);  // complete
    // The prompt is opened after showOnly, which would have hidden it, so its buttons are given
    // their recording listeners by hand here.
    d.rateDialog->SetActive(true);
    for (engine::Button* b : {d.likeButton, d.laterButton}) {
        b->onClick.removeAllListeners();
        const std::string name = b->gameObject().name();
        b->onClick.addListener([&pressed, name] { pressed.push_back(name); });
    }
    step();
    input().setKey(engine::Key::Return, true);
    step();
    input().setKey(engine::Key::Return, false);
    step();
    EXPECT_EQ(pressed, std::vector<std::string>{"LaterButton"}) << "the prompt over the dialog";
    // No frame is run between closing the prompt and the next Return, so the dialog beneath must
    // take the keys back in the very frame of the press.
    d.rateDialog->SetActive(false);
    input().setKey(engine::Key::Return, true);
    step();
    EXPECT_EQ(pressed, (std::vector<std::string>{"LaterButton", "NextButton"}))
        << "then the complete dialog again";
}

TEST_P(LevelDialogsOnWindow, LeavingByKeyTakesASecondPressAndMovingOnForgetsTheFirst) {
    std::vector<std::string> pressed;
    showOnly(dialogs()[1], pressed);  // pause: Resume, Restart, Keys, Home
    // One frame down and one frame up, so each call counts as a separate press.
    auto key = [&](engine::Key k) {
        input().setKey(k, true);
        step();
        input().setKey(k, false);
        step();
    };
    auto* label =
        d.pauseHomeButton->transform().Find("Label")->gameObject().GetComponent<engine::Text>();
    key(engine::Key::Left);  // round to Home
    key(engine::Key::Return);
    EXPECT_TRUE(pressed.empty());
    EXPECT_NE(label->text, "HOME") << "the armed button asks again";
    // Left goes from Home to Keys and Right comes back, so Home is picked again but must no longer
    // be armed.
    key(engine::Key::Left);
    key(engine::Key::Right);
    EXPECT_EQ(label->text, "HOME");
    key(engine::Key::Return);
    EXPECT_TRUE(pressed.empty()) << "moving away and back forgot the first press";
    key(engine::Key::Return);
    EXPECT_EQ(pressed, std::vector<std::string>{"HomeButton"});
}

// Beside the HUD, which is laid out for a phone held sideways as a level is driven.
class PauseButtonOnWindow : public LevelDialogsOnWindow {};

TEST_P(PauseButtonOnWindow, PauseButtonSitsApartFromTheHudsControls) {
    const Box pause = screenBox(d.pauseButton->gameObject());
    const Vec2 window = GetParam().size;
    EXPECT_GE(pause.lo.x, 0);
    EXPECT_LE(pause.hi.x, window.x);
    EXPECT_GE(pause.lo.y, 0);
    for (GameObject* g : {&hud.resetButton->gameObject(), &hud.cameraButton->gameObject(),
                          &hud.timeText->gameObject()}) {
        SCOPED_TRACE(g->name());
        const Box other = screenBox(*g);
        // Being clear on one axis is enough here: a control straight below the pause button shares
        // its x span and still passes on y.
        const bool apart = pause.hi.x <= other.lo.x || other.hi.x <= pause.lo.x ||
                           pause.hi.y <= other.lo.y || other.hi.y <= pause.lo.y;
        EXPECT_TRUE(apart);
    }
}

// The shape's name becomes part of the test's name, so GoogleTest needs it unique in the list and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Windows, LevelDialogsOnWindow, testing::ValuesIn(kWindows),
                         [](const auto& info) { return info.param.name; });
// The derived fixture reuses the same SetUp but is a suite of its own, so it can run over a
// different list of shapes.
INSTANTIATE_TEST_SUITE_P(Windows, PauseButtonOnWindow,
                         testing::ValuesIn(testing_support::screenShapes(false)),
                         [](const auto& info) { return info.param.name; });

}  // namespace
