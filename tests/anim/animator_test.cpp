// The animator: parameters drive states, clips move the object or its children.

#include "engine/anim/animator.h"

#include <cmath>

#include "engine/anim/anim_presets.h"
#include "engine/ui/ui_builder.h"
#include "tests/support/headless_engine.h"

using engine::Animator;
using engine::GameObject;
using engine::Vec3;

namespace {

class Animation : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Anim", [](engine::Scene&) {});
    }
    /// Heading of a transform's local rotation, degrees in -180..180.
    static float yawDeg(const engine::Transform& t) {
        const Vec3 f = t.localRotation() * engine::kForward;
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(Animation, DoorOpensOnItsParameterAndClosesBackToItsAuthoredPose) {
    GameObject& bus = scene().CreateGameObject("Bus");
    GameObject& door = scene().CreateGameObject("FrontDoor", &bus.transform());
    door.transform().setLocalEulerAngles({0, 10, 0});  // authored slightly ajar
    Animator& a = bus.AddComponent<Animator>();
    engine::anim::setupDoor(a, "FrontDoor", {0, 90, 0}, 1.0f);
    step();

    // A close before the door ever opened leaves it where it is.
    a.SetBool("close", true);
    advance(0.5);
    EXPECT_NEAR(yawDeg(door.transform()), 10, 1e-3f);

    a.SetBool("open", true);
    a.SetBool("close", false);
    advance(0.5);
    const float halfway = yawDeg(door.transform());
    EXPECT_GT(halfway, 20);
    EXPECT_LT(halfway, 90);
    advance(1.0);
    EXPECT_NEAR(yawDeg(door.transform()), 100, 1e-2f);
    EXPECT_EQ(a.currentState(), "Open");

    // Game time stopped: a door clip runs on game time and waits.
    eng().time().timeScale = 0;
    a.SetBool("open", false);
    a.SetBool("close", true);
    advance(1.0);
    EXPECT_NEAR(yawDeg(door.transform()), 100, 1e-2f);
    eng().time().timeScale = 1;
    advance(1.2);
    EXPECT_NEAR(yawDeg(door.transform()), 10, 1e-2f);

    // A disabled animator holds its pose whatever the parameters say.
    a.setEnabled(false);
    a.SetBool("open", true);
    a.SetBool("close", false);
    advance(1.2);
    EXPECT_NEAR(yawDeg(door.transform()), 10, 1e-2f);
}

TEST_F(Animation, DialogPopsInAndOutOnRealTimeWhileTheGameIsPaused) {
    engine::Canvas& hud = engine::ui::makeCanvas(scene(), "HUD");
    engine::Image& panel =
        engine::ui::makeImage(hud, "PauseDialog", engine::ui::Layout::centered({0, 0}, {400, 300}));
    GameObject& dialog = panel.gameObject();
    Animator& a = dialog.AddComponent<Animator>();
    engine::anim::setupDialog(a);
    dialog.SetActive(false);
    step();

    eng().time().timeScale = 0;
    const double pausedAt = eng().time().time;
    dialog.SetActive(true);
    a.SetBool("Show", true);
    a.SetBool("Close", false);
    step();
    EXPECT_LT(dialog.transform().localScale().x, 0.5f) << "starts small";
    float peak = 0;
    for (int i = 0; i < 30; ++i) {  // half a second of real time
        step();
        peak = std::max(peak, dialog.transform().localScale().x);
    }
    EXPECT_GT(peak, 1.05f) << "overshoots before settling";
    EXPECT_NEAR(dialog.transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(eng().time().time, pausedAt) << "no game time passed";

    a.SetBool("Show", false);
    a.SetBool("Close", true);
    advance(0.5);
    EXPECT_NEAR(dialog.transform().localScale().x, 0.0f, 1e-4f);
    engine::UiDrawList list;
    scene().service<engine::UiSystem>().buildDrawList({1280, 720}, list);
    float extent = 0;
    for (const auto& v : list.vertices) extent = std::max(extent, std::fabs(v.position.x - 640));
    EXPECT_LT(extent, 1e-3f) << "a closed dialog has shrunk to its centre";

    // Reopened later, it pops in again from the start.
    dialog.SetActive(false);
    dialog.SetActive(true);
    a.SetBool("Show", true);
    a.SetBool("Close", false);
    advance(0.5);
    EXPECT_NEAR(dialog.transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(Animation, WalkerSwingsLegsInOppositionAndStandsStillAgain) {
    GameObject& man = scene().CreateGameObject("Passenger");
    GameObject& left = scene().CreateGameObject("LeftLeg", &man.transform());
    GameObject& right = scene().CreateGameObject("RightLeg", &man.transform());
    Animator& a = man.AddComponent<Animator>();
    engine::anim::setupWalker(a, 25.0f, 0.4f, {"LeftLeg", "RightLeg"}, {});
    step();
    auto pitch = [](GameObject& g) {
        const Vec3 f = g.transform().localRotation() * engine::kForward;
        return glm::degrees(std::asin(glm::clamp(-f.y, -1.0f, 1.0f)));
    };
    a.SetBool("walk", true);
    float widest = 0;
    for (int i = 0; i < 120; ++i) {
        step();
        EXPECT_NEAR(pitch(left), -pitch(right), 0.5f) << "frame " << i;
        widest = std::max(widest, std::fabs(pitch(left)));
    }
    EXPECT_NEAR(widest, 25.0f, 1.0f);
    a.SetBool("walk", false);
    advance(0.5);
    EXPECT_NEAR(pitch(left), 0.0f, 1e-3f);
    EXPECT_NEAR(pitch(right), 0.0f, 1e-3f);
}

TEST_F(Animation, EnablingATrainAnimatorStartsItsRun) {
    GameObject& train = scene().CreateGameObject("Train");
    Animator& a = train.AddComponent<Animator>();
    engine::anim::setupTrainRun(a, {0, 0, -100}, {0, 0, 100}, 10.0f);
    a.setEnabled(false);
    advance(2.0);
    EXPECT_EQ(train.transform().localPosition(), Vec3(0, 0, 0)) << "waits until triggered";
    a.setEnabled(true);
    advance(5.0);
    EXPECT_NEAR(train.transform().localPosition().z, 0.0f, 1.0f);
    advance(6.0);
    EXPECT_NEAR(train.transform().localPosition().z, 100.0f, 1e-3f);
}

// A track names its object by path, and the path is looked up as the hierarchy is now: an
// object renamed, moved under another parent or destroyed stops being animated, and the one
// that takes the name is animated from then on.
TEST_F(Animation, TracksFollowTheirPathThroughRenamesReparentingAndDestroys) {
    GameObject& rig = scene().CreateGameObject("Rig");
    GameObject& arm = scene().CreateGameObject("Arm", &rig.transform());
    GameObject& hand = scene().CreateGameObject("Hand", &arm.transform());
    Animator& a = rig.AddComponent<Animator>();
    engine::AnimClip spin;
    spin.loop = true;
    spin.add("Arm/Hand", engine::AnimProperty::Position, {{0, {0, 0, 0}}, {10, {0, 10, 0}}});
    a.addState("Spin", spin);
    advance(1.0);
    EXPECT_GT(hand.transform().localPosition().y, 0.5f);

    auto moves = [&](GameObject& g) {
        const float y = g.transform().localPosition().y;
        advance(0.5);
        return g.transform().localPosition().y != y;
    };
    // Renamed: no longer the path's object; a new "Hand" under the arm is.
    hand.setName("OldHand");
    GameObject& second = scene().CreateGameObject("Hand", &arm.transform());
    EXPECT_FALSE(moves(hand));
    EXPECT_TRUE(moves(second));
    // Moved under the rig itself: off the path.
    second.transform().SetParent(&rig.transform());
    EXPECT_FALSE(moves(second));
    // The first one renamed back and put back: animated again.
    hand.setName("Hand");
    EXPECT_TRUE(moves(hand));
    // Its parent destroyed: nothing on the path, and nothing touched.
    scene().Destroy(arm);
    step();
    advance(0.5);
    EXPECT_EQ(a.currentState(), "Spin");
}

}  // namespace
