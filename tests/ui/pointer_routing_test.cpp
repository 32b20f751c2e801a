// Pointer routing: which object hears which pointer, and when a button clicks.

#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"

using engine::Button;
using engine::EventTrigger;
using engine::GameObject;
using engine::PointerEventData;
using engine::PointerEventKind;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// Events from all recorded objects go into one journal, so a test can check the order between
// objects as well as what each of them heard.
class PointerRouting : public testing_support::UiFixture {
protected:
    /// Records "name.kind(pointer)" for down, up and click on the object.
    void record(GameObject& g) {
        EventTrigger& t = ui::eventTrigger(g);
        const std::string name = g.name();
        for (auto [kind, label] : {std::pair{PointerEventKind::PointerDown, "down"},
                                   std::pair{PointerEventKind::PointerUp, "up"},
                                   std::pair{PointerEventKind::PointerClick, "click"}}) {
            t.addListener(
                kind, [this, name, label = std::string(label)](const PointerEventData& d) {
                    // The name and label are captured by value because the listener outlives this
                    // call. The journal is reached through the fixture, so clearing it between
                    // phases leaves the listeners in place.
                    journal.push_back(name + "." + label + "(" + std::to_string(d.pointerId) + ")");
                });
        }
    }
    std::vector<std::string> journal;
};

TEST_F(PointerRouting, TwoFingersOnTwoButtonsEachGetTheirOwnDownAndUp) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    Button& gas = ui::makeButton(hud, "Accelerator", box({1100, 150}));
    Button& brake = ui::makeButton(hud, "Brake", box({900, 150}));
    int gasClicks = 0, brakeClicks = 0;
    gas.onClick.addListener([&] { ++gasClicks; });
    brake.onClick.addListener([&] { ++brakeClicks; });
    record(gas.gameObject());
    record(brake.gameObject());
    step();

    touch(1, px({1100, 150}));
    touch(2, px({900, 150}));
    step();
    // Both presses arrive in the same frame and must be delivered in the order they were made,
    // each with its own pointer id.
    EXPECT_EQ(journal, (std::vector<std::string>{"Accelerator.down(1)", "Brake.down(2)"}));
    EXPECT_TRUE(gas.isPressed());
    EXPECT_TRUE(brake.isPressed());

    // The first finger lets go while the second keeps holding the brake.
    journal.clear();
    lift(1, px({1100, 150}));
    // Several frames pass with no input from the second finger, so a hold has to last without
    // being refreshed by new events.
    step(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"Accelerator.up(1)", "Accelerator.click(1)"}));
    EXPECT_TRUE(brake.isPressed()) << "the other finger's press is untouched";
    EXPECT_FALSE(gas.isPressed());

    // The second finger slides onto the accelerator and lifts there: its release still goes to
    // the brake it pressed, and neither button clicks.
    journal.clear();
    // Capture is decided at the press: the finger now lies over the accelerator, but pointer 2
    // still belongs to the brake. The accelerator's count stays at the 1 from the first finger's
    // own click.
    drag(2, px({1100, 150}));
    step();
    lift(2, px({1100, 150}));
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Brake.up(2)"}));
    EXPECT_EQ(gasClicks, 1);
    EXPECT_EQ(brakeClicks, 0);
}

TEST_F(PointerRouting, ButtonClicksOnlyOnReleaseInsideAfterPressingIt) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    Button& b = ui::makeButton(hud, "Play", box({640, 360}, 200));  // spans 540..740
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    step();

    struct Case {
        const char* name;
        std::vector<Vec2>
            path;  ///< press at the first point, drag through the rest, lift at the last
        int clicks;
    };
    // Two things decide a click: where the press began and where the finger lifts. Leaving the
    // button in between does not cancel it, so going out and back in still counts, while a press
    // that began outside never does.
    const Case cases[] = {
        {"tap inside", {{640, 360}}, 1},
        {"press and release inside after moving within", {{600, 330}, {700, 400}}, 1},
        {"drag leaving the button", {{640, 360}, {900, 360}}, 0},
        {"drag out and back in", {{640, 360}, {900, 360}, {650, 370}}, 1},
        {"press outside, release inside", {{300, 360}, {640, 360}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        touch(1, px(c.path.front()));
        step();
        EXPECT_EQ(clicks, 0) << "nothing fires on the press";
        // Starts at 1 because point 0 was the press; a one-point path skips the loop and lifts
        // where it pressed.
        for (size_t i = 1; i < c.path.size(); ++i) {
            drag(1, px(c.path[i]));
            // Each drag point gets its own frame, so the button really sees the pointer outside
            // before it returns, rather than just the last position.
            step();
        }
        EXPECT_EQ(clicks, 0) << "nothing fires while held";
        lift(1, px(c.path.back()));
        step();
        EXPECT_EQ(clicks, c.clicks);
    }

    SCOPED_TRACE("not interactable");
    // The same press and release inside the button clicked in the first case, so the flag is the
    // one thing that can stop it here.
    b.interactable = false;
    clicks = 0;
    touch(1, px({640, 360}));
    step();
    lift(1, px({640, 360}));
    step();
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerRouting, TapWithinOneFrameClicksAndBubblesFromAChildGraphic) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    Button& b = ui::makeButton(hud, "Horn", box({640, 360}, 200));
    // An icon that takes hits sits on top of the button: its events go up to the button.
    ui::makeImage(b, "Icon", ui::Layout::fill(40));
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    step();
    // Down and up are both waiting when the frame runs. If only the final state of the pointer
    // were looked at, the tap would be lost.
    touch(3, px({640, 360}));
    lift(3, px({640, 360}));
    step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, KeyPressesAControlLikeAFingerAlongsideRealFingers) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    Button& gas = ui::makeButton(hud, "Accelerator", box({1100, 150}));
    Button& horn = ui::makeButton(hud, "Horn", box({640, 360}));
    record(gas.gameObject());
    record(horn.gameObject());
    step();
    touch(1, px({1100, 150}));
    step();
    // A virtual press names its object directly instead of a position to hit. The negative id
    // keeps it apart from finger 1, whose release in the same frame must not end the key's press.
    ui().pressVirtual(horn.gameObject(), -1);
    lift(1, px({1100, 150}));
    step();
    // No step follows before the journal is checked, so a virtual release has to deliver its up
    // and click at once, not in the next frame.
    ui().releaseVirtual(-1);
    ui().releaseVirtual(-1);  // a second release of the same key does nothing
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Accelerator.down(1)", "Horn.down(-1)", "Accelerator.up(1)",
                                        "Accelerator.click(1)", "Horn.up(-1)", "Horn.click(-1)"}));
}

TEST_F(PointerRouting, ObjectDestroyedWhilePressedIsForgotten) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    Button& b = ui::makeButton(hud, "Doomed", box({640, 360}));
    record(b.gameObject());
    step();
    touch(1, px({640, 360}));
    step();
    scene().Destroy(b.gameObject());
    step();  // destroyed at the end of this frame
    // Drops the recorded press, so anything found after the lift can only come from delivering to
    // the destroyed object.
    journal.clear();
    lift(1, px({640, 360}));
    step();
    EXPECT_TRUE(journal.empty());

    // The event pass still works for what remains.
    Button& next = ui::makeButton(hud, "Next", box({640, 360}));
    int clicks = 0;
    next.onClick.addListener([&] { ++clicks; });
    step();
    // Uses pointer id 1 again on purpose: a capture left over from the destroyed button would keep
    // this tap from reaching the new one.
    touch(1, px({640, 360}));
    lift(1, px({640, 360}));
    step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, EventTriggerSeesDownThenDragsThenUpAndKeepsThePointer) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    engine::Image& wheel = ui::makeImage(hud, "Wheel", box({300, 200}, 200));
    EventTrigger& t = ui::eventTrigger(wheel.gameObject());
    std::vector<std::string> seen;
    // Builds a handler that logs the position and the horizontal movement as whole numbers. The
    // `what` pointer is kept, not the text, which works because the labels are string literals.
    auto log = [&](const char* what) {
        return [&seen, what](const PointerEventData& d) {
            seen.push_back(std::string(what) + " " + std::to_string(int(d.position.x)) + "," +
                           std::to_string(int(d.position.y)) + " d" +
                           std::to_string(int(d.delta.x)));
        };
    };
    t.addListener(PointerEventKind::PointerUp, log("up"));
    // An entry added by the press itself hears the drags that follow.
    t.addListener(PointerEventKind::PointerDown, [&](const PointerEventData& d) {
        log("down")(d);
        // The trigger's listeners grow while it is delivering the press, so delivery has to cope
        // with an entry added midway. Each press would add another drag listener; the test presses
        // once, so each movement is logged once.
        t.addListener(PointerEventKind::Drag, log("drag"));
    });
    step();

    touch(2, px({300, 200}));
    step();
    drag(2, px({340, 200}));
    step();
    step();                   // no movement: no drag
    drag(2, px({600, 200}));  // far outside the wheel: still captured
    step();
    lift(2, px({600, 200}));
    step();
    // Canvas y 200 becomes window y 720 - 200 = 520. Each delta is measured from the last position
    // reported: 340 - 300 = 40, then 600 - 340 = 260, and 0 for the lift, which happens where the
    // last drag ended.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 300,520 d0", "drag 340,520 d40",
                                              "drag 600,520 d260", "up 600,520 d0"}));
}

TEST_F(PointerRouting, TopMostActiveTargetWins) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each changes one
        // property of the upper image, its object or its canvas, so a different winner has a
        // single cause.
        void (*change)(GameObject& top, engine::Image& topImage, engine::Canvas& topCanvas);
        const char* expected;
    };
    const Case cases[] = {
        {"later sibling is on top", [](GameObject&, engine::Image&, engine::Canvas&) {}, "Top"},
        {"inactive object is skipped",
         [](GameObject& g, engine::Image&, engine::Canvas&) { g.SetActive(false); }, "Bottom"},
        {"raycast target off is skipped",
         [](GameObject&, engine::Image& i, engine::Canvas&) { i.raycastTarget = false; }, "Bottom"},
        {"disabled image is skipped",
         [](GameObject&, engine::Image& i, engine::Canvas&) { i.setEnabled(false); }, "Bottom"},
        {"lower sort order goes under",
         [](GameObject&, engine::Image&, engine::Canvas& c) { c.sortOrder = -1; }, "Bottom"},
        {"inactive canvas is skipped",
         [](GameObject&, engine::Image&, engine::Canvas& c) { c.gameObject().SetActive(false); },
         "Bottom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both canvases are made with the same sort order and their images cover the same square,
        // so without a change the canvas made later wins.
        engine::Canvas& back = ui::makeCanvas(scene(), "Back");
        ui::makeImage(back, "Bottom", box({640, 360}, 300));
        engine::Canvas& front = ui::makeCanvas(scene(), "Front");
        engine::Image& top = ui::makeImage(front, "Top", box({640, 360}, 300));
        c.change(top.gameObject(), top, front);
        GameObject* hit = ui().raycast(px({640, 360}), {1280, 720});
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name(), c.expected);
        // The images span 150 units either side of the centre, so this point misses both, and a
        // miss must give null rather than a canvas.
        EXPECT_EQ(ui().raycast(px({100, 100}), {1280, 720}), nullptr) << "nothing there";
        scene().Destroy(back.gameObject());
        scene().Destroy(front.gameObject());
        // Destruction takes effect at the end of a frame. Without this step the old canvases would
        // still be there to be hit in the next case.
        step();
    }
}

TEST_F(PointerRouting, SmallButtonsGetTheMinimumTouchArea) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    Button& b = ui::makeButton(hud, "Tiny", box({640, 360}, 20));
    step();
    // The button reaches 10 units from its centre and the widened area 24, so 22 lies outside the
    // picture but still hits, while 26 misses.
    EXPECT_EQ(ui().raycast(px({640 + 22, 360}), {1280, 720}), &b.gameObject())
        << "inside the 48-unit area";
    EXPECT_EQ(ui().raycast(px({640 + 26, 360}), {1280, 720}), nullptr) << "outside it";
}

}  // namespace
