// The in-level HUD: what the drive controls find by name, which operation each control calls
// under a finger, and a layout that stays usable on phone, wide and square-ish windows.

#include "scenes/gameplay_hud.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "flow/gameplay_script.h"
#include "rules/game_constants.h"
#include "tests/support/headless_engine.h"
#include "tests/support/screen_shapes.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

namespace {

/// Stands in for the drive-input and level-setup components: notes every operation the HUD
/// calls, with its argument, as "label.op(arg)".
class OpRecorder final : public engine::Component {
public:
    OpRecorder(std::vector<std::string>& journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

    void startEngine() { note("startEngine"); }
    void DriveButtonClicked() { note("DriveButtonClicked"); }
    void ReverseButtonClicked() { note("ReverseButtonClicked"); }
    void SetRaceInput(float v) { note("SetRaceInput", v); }
    void SetRaceInputup(float v) { note("SetRaceInputup", v); }
    void SetBrakeInput(float v) { note("SetBrakeInput", v); }
    void SetReverseInputup(float v) { note("SetReverseInputup", v); }
    void SetSteerInput(float v) { note("SetSteerInput", v); }
    void ResetBTTnClicked() { note("ResetBTTnClicked"); }
    void cameraClicked() { note("cameraClicked"); }

    static void Describe(engine::TypeInfo& t) {
        t.op("startEngine", &OpRecorder::startEngine)
            .op("DriveButtonClicked", &OpRecorder::DriveButtonClicked)
            .op("ReverseButtonClicked", &OpRecorder::ReverseButtonClicked)
            .op("SetRaceInput", &OpRecorder::SetRaceInput)
            .op("SetRaceInputup", &OpRecorder::SetRaceInputup)
            .op("SetBrakeInput", &OpRecorder::SetBrakeInput)
            .op("SetReverseInputup", &OpRecorder::SetReverseInputup)
            .op("SetSteerInput", &OpRecorder::SetSteerInput)
            .op("ResetBTTnClicked", &OpRecorder::ResetBTTnClicked)
            .op("cameraClicked", &OpRecorder::cameraClicked);
    }

private:
    void note(const std::string& op) { journal_.push_back(label_ + "." + op); }
    void note(const std::string& op, float v) {
        std::ostringstream s;
        s << label_ << "." << op << "(" << v << ")";
        journal_.push_back(s.str());
    }
    std::vector<std::string>& journal_;
    std::string label_;
};

using Journal = std::vector<std::string>;

/// Axis-aligned box of a UI object in window pixels.
struct Box {
    Vec2 lo, hi;
    Vec2 centre() const { return (lo + hi) * 0.5f; }
    Vec2 size() const { return hi - lo; }
};

Box screenBox(const GameObject& g) {
    const auto corners = g.GetComponent<RectTransform>()->screenCorners();
    Box b{corners.at(0), corners.at(0)};
    for (Vec2 c : corners) b.lo = glm::min(b.lo, c), b.hi = glm::max(b.hi, c);
    return b;
}

bool overlap(const Box& a, const Box& b) {
    constexpr float kSlack = 0.5f;  // pixels: touching edges are fine
    return a.lo.x < b.hi.x - kSlack && b.lo.x < a.hi.x - kSlack && a.lo.y < b.hi.y - kSlack &&
           b.lo.y < a.hi.y - kSlack;
}

class GameplayHudTest : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Gameplay", [this](engine::Scene& s) {
            GameObject& c = s.CreateGameObject("InputController");
            controls = &c.AddComponent<OpRecorder>(journal, "controls");
            GameObject& m = s.CreateGameObject("VehicleManager");
            manager = &m.AddComponent<OpRecorder>(journal, "manager");
            hud = game::buildGameplayHud(s, *controls, *manager);
            level = &s.CreateGameObject("GameplayScript").AddComponent<game::GameplayScript>();
            level->GameButtons = hud.gameButtons;
        });
        step();  // the level start hides the driving controls
        showControls(Scheme::Buttons);
        step();
    }

    /// Shows the driving controls as the level controller does for the stored scheme: the
    /// steer buttons (elements 0 and 1) and the wheel (element 2) share a spot, and only one
    /// of them is ever shown.
    enum class Scheme {
        Buttons = game::codes::kControlsButtons,
        Wheel = game::codes::kControlsWheel
    };
    void showControls(Scheme scheme) {
        store().setInt(game::keys::kControls, int(scheme));
        level->ShowGameButtons();
    }

    GameObject& named(const std::string& name) {
        GameObject* g = scene().Find(name);
        EXPECT_NE(g, nullptr) << name;
        if (!g) throw std::runtime_error("no object " + name);
        return *g;
    }

    /// One finger down on the centre of a control, a frame, the finger up, a frame: returns
    /// what the press and what the release called.
    std::pair<Journal, Journal> tap(int finger, const GameObject& control) {
        const Vec2 at = screenBox(control).centre();
        journal.clear();
        touch(finger, at);
        step();
        Journal down = journal;
        journal.clear();
        lift(finger, at);
        step();
        return {down, journal};
    }

    Journal journal;
    OpRecorder* controls = nullptr;
    OpRecorder* manager = nullptr;
    game::GameplayScript* level = nullptr;
    game::GameplayHud hud;
};

TEST_F(GameplayHudTest, NamedObjectsCarryTheirComponentsInTheirStartingState) {
    // The drive controls find these by name: each must be there once, and active.
    for (const char* name :
         {"HUD", "SliderBrake", "StartEngineButton", "Drive5", "Reverse5", "lightBack", "LevelText",
          "TimeText", "XPText", "buttonclick", "BackSound", "SpeedText"}) {
        SCOPED_TRACE(name);
        const auto n = std::count_if(scene().objects().begin(), scene().objects().end(),
                                     [&](const auto& o) { return o->name() == name; });
        EXPECT_EQ(n, 1);
        EXPECT_NE(scene().Find(name), nullptr) << "active, so a lookup by name finds it";
    }
    for (const char* name : {"LevelText", "TimeText", "XPText", "SpeedText"})
        EXPECT_NE(named(name).GetComponent<engine::Text>(), nullptr) << name;
    EXPECT_NE(named("StartEngineButton").GetComponent<engine::Button>(), nullptr);

    auto* slider = named("SliderBrake").GetComponent<engine::Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minValue(), 0.0f);
    EXPECT_EQ(slider->maxValue(), 1.0f);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_FALSE(slider->interactable) << "a gauge, not something to drag";
    ASSERT_NE(slider->fillRect, nullptr);
    const auto* fill = slider->fillRect->gameObject().GetComponent<engine::Image>();
    ASSERT_NE(fill, nullptr);
    EXPECT_GT(fill->color.x, 0.7f);
    EXPECT_LT(fill->color.y, 0.3f);
    EXPECT_LT(fill->color.z, 0.3f);
    // Dragging across the meter changes nothing.
    const Vec2 meter = screenBox(slider->gameObject()).centre();
    touch(1, meter - Vec2(60, 0));
    step();
    drag(1, meter + Vec2(60, 0));
    step();
    lift(1, meter + Vec2(60, 0));
    step();
    EXPECT_EQ(slider->value(), 0.0f);

    // Drive is selected when a level starts; the highlights switch by their image component.
    auto* drive = named("Drive5").GetComponent<engine::Image>();
    auto* reverse = named("Reverse5").GetComponent<engine::Image>();
    ASSERT_TRUE(drive && reverse);
    EXPECT_TRUE(drive->enabled());
    EXPECT_FALSE(reverse->enabled());

    auto* sources = &eng().resources();
    struct Sound {
        const char* name;
        const char* clip;
        bool loop;
    };
    for (const Sound& s : {Sound{"buttonclick", engine::synth::kClick, false},
                           Sound{"BackSound", engine::synth::kReverseBeeper, true}}) {
        SCOPED_TRACE(s.name);
        auto* src = named(s.name).GetComponent<engine::AudioSource>();
        ASSERT_NE(src, nullptr);
        EXPECT_EQ(src->clip, sources->load<engine::AudioClip>(s.clip));
        EXPECT_NE(src->clip, nullptr);
        EXPECT_EQ(src->loop, s.loop);
        EXPECT_FALSE(src->playOnAwake);
        EXPECT_FALSE(src->isPlaying()) << "silent until the drive controls play it";
    }

    // The wheel is a plain picture that takes hits: its own component adds the triggers.
    GameObject& wheel = *hud.gameButtons.at(2);
    EXPECT_EQ(wheel.name(), "SteeringWheel");
    auto* wheelImage = wheel.GetComponent<engine::Image>();
    ASSERT_NE(wheelImage, nullptr);
    EXPECT_TRUE(wheelImage->raycastTarget);
    EXPECT_TRUE(wheelImage->sprite.valid());
    EXPECT_EQ(wheel.GetComponent<engine::EventTrigger>(), nullptr);
}

TEST_F(GameplayHudTest, ReverseLampStartsDarkAndBlinksOnceSwitchedOn) {
    GameObject& lamp = named("lightBack");
    auto* image = lamp.GetComponent<engine::Image>();
    auto* anim = lamp.GetComponent<engine::Animator>();
    ASSERT_TRUE(image && anim);
    EXPECT_FALSE(image->enabled());
    EXPECT_FALSE(anim->enabled());

    image->setEnabled(true);
    anim->setEnabled(true);
    float lo = 1, hi = 0;
    for (int i = 0; i < 90; ++i) {  // 1.5 s: at least one full blink
        step();
        lo = std::min(lo, image->color.w);
        hi = std::max(hi, image->color.w);
    }
    EXPECT_LT(lo, 0.4f);
    EXPECT_GT(hi, 0.9f);
}

TEST_F(GameplayHudTest, SteeringWheelTurnsAboutItsCentre) {
    showControls(Scheme::Wheel);
    GameObject& wheel = named("SteeringWheel");
    const Vec2 before = screenBox(wheel).centre();
    wheel.transform().setLocalEulerAngles({0, 0, -90});
    const Vec2 after = screenBox(wheel).centre();
    EXPECT_NEAR(after.x, before.x, 0.5f);
    EXPECT_NEAR(after.y, before.y, 0.5f);
}

TEST_F(GameplayHudTest, GameButtonsListTheSteeringFirstAndEveryOtherDrivingControl) {
    ASSERT_GE(hud.gameButtons.size(), 3u);
    EXPECT_EQ(hud.gameButtons[0], &named("SteerLeft"));
    EXPECT_EQ(hud.gameButtons[1], &named("SteerRight"));
    EXPECT_EQ(hud.gameButtons[2]->name(), "SteeringWheel");
    auto listed = [&](const GameObject& g) {
        for (const engine::Transform* t = &g.transform(); t; t = t->parent())
            if (std::find(hud.gameButtons.begin() + 3, hud.gameButtons.end(), &t->gameObject()) !=
                hud.gameButtons.end())
                return true;
        return false;
    };
    for (const char* name : {"AcceleratorPedal", "BrakePedal", "DriveButton", "ReverseButton",
                             "ResetButton", "CameraButton", "StartEngineButton"})
        EXPECT_TRUE(listed(named(name))) << name << " is hidden with the driving controls";

    // The level controller hides them all and later shows them all again; an engine start
    // in between hides the start button itself, and showing the controls must not undo that.
    GameObject& start = named("StartEngineButton");
    level->HideGameButtons();
    EXPECT_FALSE(start.activeInHierarchy());
    start.SetActive(false);
    showControls(Scheme::Buttons);
    EXPECT_FALSE(start.activeInHierarchy());
    EXPECT_TRUE(named("AcceleratorPedal").activeInHierarchy());
}

TEST_F(GameplayHudTest, TwoFingersOnAcceleratorAndSteerEachGetTheirOwnPressAndRelease) {
    input().setScreenSize({2340, 1080});
    step();
    const Vec2 gas = screenBox(named("AcceleratorPedal")).centre();
    const Vec2 left = screenBox(named("SteerLeft")).centre();

    journal.clear();
    touch(1, gas);
    step();
    EXPECT_EQ(journal, Journal{"controls.SetRaceInput(1)"});
    journal.clear();
    touch(2, left);
    step();
    EXPECT_EQ(journal, Journal{"controls.SetSteerInput(-1)"});
    // The accelerator is let go while the other thumb keeps steering.
    journal.clear();
    lift(1, gas);
    step();
    EXPECT_EQ(journal, Journal{"controls.SetRaceInputup(0)"});
    journal.clear();
    step(3);
    EXPECT_TRUE(journal.empty()) << "a held steer button does not repeat";
    lift(2, left);
    step();
    EXPECT_EQ(journal, Journal{"controls.SetSteerInput(0)"});

    // Both fingers down in the same frame, lifted in the same frame: each control hears its
    // own finger once, in whichever order the fingers are listed.
    auto sorted = [](Journal j) {
        std::sort(j.begin(), j.end());
        return j;
    };
    journal.clear();
    touch(3, left);
    touch(4, gas);
    step();
    EXPECT_EQ(sorted(journal), (Journal{"controls.SetRaceInput(1)", "controls.SetSteerInput(-1)"}));
    journal.clear();
    lift(4, gas);
    lift(3, left);
    step();
    EXPECT_EQ(sorted(journal),
              (Journal{"controls.SetRaceInputup(0)", "controls.SetSteerInput(0)"}));
}

// The same HUD on every screen shape the game is laid out for, held sideways as a level is
// driven.
using Window = testing_support::ScreenShape;
const std::vector<Window> kWindows = testing_support::screenShapes(true);

class GameplayHudOnWindow : public GameplayHudTest, public testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        GameplayHudTest::SetUp();
        input().setScreenSize(GetParam().size);
        step();
    }
};

TEST_P(GameplayHudOnWindow, EachControlCallsItsOperationUnderAFinger) {
    struct Case {
        const char* control;
        Journal onPress, onRelease;
    };
    const Case cases[] = {
        {"AcceleratorPedal", {"controls.SetRaceInput(1)"}, {"controls.SetRaceInputup(0)"}},
        {"BrakePedal", {"controls.SetBrakeInput(1)"}, {"controls.SetReverseInputup(0)"}},
        {"SteerLeft", {"controls.SetSteerInput(-1)"}, {"controls.SetSteerInput(0)"}},
        {"SteerRight", {"controls.SetSteerInput(1)"}, {"controls.SetSteerInput(0)"}},
        // Buttons act when the finger lifts over them.
        {"StartEngineButton", {}, {"controls.startEngine"}},
        {"DriveButton", {}, {"controls.DriveButtonClicked"}},
        {"ReverseButton", {}, {"controls.ReverseButtonClicked"}},
        {"ResetButton", {}, {"controls.ResetBTTnClicked"}},
        {"CameraButton", {}, {"manager.cameraClicked"}},
    };
    int finger = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const auto [down, up] = tap(finger++, named(c.control));
        EXPECT_EQ(down, c.onPress);
        EXPECT_EQ(up, c.onRelease);
    }

    // With the wheel scheme the wheel takes the finger, and does nothing until its own
    // component is attached; the pedals still work.
    showControls(Scheme::Wheel);
    step();
    for (const Case& c :
         {Case{"SteeringWheel", {}, {}},
          Case{"AcceleratorPedal", {"controls.SetRaceInput(1)"}, {"controls.SetRaceInputup(0)"}}}) {
        SCOPED_TRACE(c.control);
        const auto [down, up] = tap(finger++, named(c.control));
        EXPECT_EQ(down, c.onPress);
        EXPECT_EQ(up, c.onRelease);
    }

    // A button pressed and then slid off before lifting does not act.
    const Box reset = screenBox(named("ResetButton"));
    journal.clear();
    touch(1, reset.centre());
    step();
    drag(1, reset.centre() - Vec2(reset.size().x * 2, 0));
    step();
    lift(1, reset.centre() - Vec2(reset.size().x * 2, 0));
    step();
    EXPECT_TRUE(journal.empty());
}

TEST_P(GameplayHudOnWindow, BlocksStayOnScreenApartAndControlsBigEnoughToHit) {
    const Vec2 window = GetParam().size;
    const float scale = hud.canvas->scaleFactor(window);

    // Every block of the HUD is a direct child of the canvas with a rect (the message band is
    // none: an empty strip that only tells the cameras where the bus must not be).
    std::vector<GameObject*> blocks;
    for (engine::Transform* t : hud.canvas->transform().children())
        if (t->gameObject().GetComponent<RectTransform>() &&
            &t->gameObject() != &hud.messageBand->gameObject())
            blocks.push_back(&t->gameObject());
    ASSERT_GE(blocks.size(), hud.gameButtons.size());

    for (GameObject* b : blocks) {
        SCOPED_TRACE(b->name());
        const Box box = screenBox(*b);
        EXPECT_GE(box.lo.x, -0.5f);
        EXPECT_GE(box.lo.y, -0.5f);
        EXPECT_LE(box.hi.x, window.x + 0.5f);
        EXPECT_LE(box.hi.y, window.y + 0.5f);
    }

    // The steer buttons and the wheel share a spot: a control scheme shows one or the other.
    auto shownTogether = [&](const GameObject* a, const GameObject* b) {
        auto isButton = [&](const GameObject* g) {
            return g == hud.gameButtons[0] || g == hud.gameButtons[1];
        };
        auto isWheel = [&](const GameObject* g) { return g == hud.gameButtons[2]; };
        return !((isButton(a) && isWheel(b)) || (isWheel(a) && isButton(b)));
    };
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t j = i + 1; j < blocks.size(); ++j)
            if (shownTogether(blocks[i], blocks[j])) {
                EXPECT_FALSE(overlap(screenBox(*blocks[i]), screenBox(*blocks[j])))
                    << blocks[i]->name() << " overlaps " << blocks[j]->name();
            }

    // Touch targets, measured in canvas units (pixels of the reference window), under each
    // control scheme.
    struct Shown {
        Scheme scheme;
        const char* control;
    };
    std::vector<Shown> shown;
    for (const char* name :
         {"SteerLeft", "SteerRight", "AcceleratorPedal", "BrakePedal", "StartEngineButton",
          "DriveButton", "ReverseButton", "ResetButton", "CameraButton"})
        shown.push_back({Scheme::Buttons, name});
    shown.push_back({Scheme::Wheel, "SteeringWheel"});
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.control);
        showControls(s.scheme);
        GameObject& control = named(s.control);
        const Vec2 size = screenBox(control).size() / scale;
        EXPECT_GE(size.x, engine::ui::kMinTouchTarget);
        EXPECT_GE(size.y, engine::ui::kMinTouchTarget);
        if (GetParam().device) {
            EXPECT_GE(std::min(size.x, size.y) * scale, 48.0f) << "device pixels";
        }
        // Nothing drawn over it takes the finger away: its centre hits it or its own icon.
        GameObject* hit =
            scene().service<engine::UiSystem>().raycast(screenBox(control).centre(), window);
        ASSERT_NE(hit, nullptr);
        bool ownHit = false;
        for (const engine::Transform* t = &hit->transform(); t; t = t->parent())
            ownHit = ownHit || &t->gameObject() == &control;
        EXPECT_TRUE(ownHit) << "hit " << hit->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, GameplayHudOnWindow, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<Window>& i) { return i.param.name; });

}  // namespace
