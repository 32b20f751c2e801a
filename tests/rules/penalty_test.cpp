// What careless driving costs: crashes by impact speed, hard braking every time the meter is
// full, the cash display held at 0 below zero; the zones' pull and camera; props that fall when
// hit; and the breakable obstacle's slow motion, which never undoes someone else's time scale.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/event_log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "rules/cash_step.h"
#include "rules/crash_xp_deduction_script.h"
#include "rules/game_constants.h"
#include "rules/rigidscript.h"
#include "rules/run_state.h"
#include "rules/scriptcrash.h"
#include "scenes/sound_recipes.h"
#include "tests/support/headless_engine.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;

namespace ui = engine::ui;

// The rows end at 10, 25, 40 and 55, and the last one has no upper end. Each bound is tested
// together with a speed just above it: 25 costs 25, while 25.5 already costs 50.
TEST(CrashPenaltyTable, AnImpactOnARowsUpperBoundBelongsToThatRow) {
    struct Case {
        float speed;
        int xp, face;
        // Compared with its trailing spaces, because the amount is joined straight on: "Drive
        // Carefully  " and -25 become "Drive Carefully  -25".
        const char* prefix;
    };
    // The face does not simply rise with the charge: the free row shows face 1, the -25 row face
    // 0, and the rows after it 1, 2 and 3.
    const Case cases[] = {
        {0, 0, 1, "Be Carefull     "},       {5, 0, 1, "Be Carefull     "},
        {10, 0, 1, "Be Carefull     "},      {10.01f, -25, 0, "Drive Carefully  "},
        {25, -25, 0, "Drive Carefully  "},   {25.5f, -50, 1, "Drive Carefully  "},
        {40, -50, 1, "Drive Carefully  "},   {41, -75, 2, "Drive Carefully  "},
        {55, -75, 2, "Drive Carefully  "},   {55.1f, -100, 3, "Drive Carefully  "},
        {300, -100, 3, "Drive Carefully  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const CrashPenalty p = crashPenaltyFor(c.speed);
        EXPECT_EQ(p.xp, c.xp);
        EXPECT_EQ(p.face, c.face);
        EXPECT_STREQ(p.prefix, c.prefix);
    }
}

// A bus shell (tagged "Player", on a body tagged "Bus") with the penalty component, the HUD
// pieces it drives, and an obstacle tagged "crash" in front of it.
class Penalties : public testing_support::HeadlessEngine {
protected:
    // Builds the whole scene and wires the penalty component inside the loader, before the first
    // step runs any script.
    void SetUp() override {
        loadScene("Penalties", [this](engine::Scene& s) {
            GameObject& canvas = ui::makeCanvas(s, "HUD").gameObject();
            // Unlike the texts, the box and the faces, this slider and the crash sound are not
            // assigned to the penalty component below, though the tests expect it to react to
            // both.
            brake = &ui::makeSlider(canvas, "SliderBrake", {}, 0, 1, 0, false);
            cash = &ui::makeText(canvas, "XPText", {}, "");
            warning = &ui::makeText(canvas, "CrashText", {}, "");
            box = &s.CreateGameObject("CrashBox", &canvas.transform());
            // Hidden at first, so a visible box later proves that a penalty showed it.
            box->SetActive(false);
            // All five faces start active. The component has to hide the others for shownFace() to
            // report a single index.
            for (int i = 0; i < 5; ++i) faces.push_back(&s.CreateGameObject("Smily"));
            GameObject& sound = s.CreateGameObject("crash");
            crashSound = &sound.AddComponent<engine::AudioSource>();
            // With this off, isPlaying() can only become true through a hit.
            crashSound->playOnAwake = false;
            crashSound->clip = game::sounds::makeCrash();

            GameObject& ground = s.CreateGameObject("Ground");
            // The floor box is 1 high, so its centre at -0.5 puts its top at y = 0. The hull, 2
            // high around 1.05, starts 0.05 above it.
            ground.transform().setPosition({0, -0.5f, 0});
            auto& floor = ground.AddComponent<engine::BoxCollider>();
            floor.size = {200, 1, 200};
            floor.friction = 0;  // the bus slides into the obstacle

            bus = &s.CreateGameObject("Bus");
            bus->setTag("Bus");
            bus->transform().setPosition({0, 1.05f, 0});
            body = &bus->AddComponent<engine::RigidBody>();
            body->setMass(8000);
            vehicle = &bus->AddComponent<engine::VehicleController>();
            vehicle->setMaxDriveForce(36000);  // a bus 1.2 times as strong as the reference
            GameObject& shell = s.CreateGameObject("Shell", &bus->transform());
            shell.setTag("Player");
            auto& hull = shell.AddComponent<engine::BoxCollider>();
            hull.size = {2.4f, 2, 8};
            hull.friction = 0;
            shellCollider = &hull;
            penalty = &shell.AddComponent<crashXpDeductionScript>();
            penalty->crashtext = warning;
            penalty->xptext = cash;
            penalty->crashbox = box;
            penalty->smilys = engine::handlesTo(faces);

            wall = &s.CreateGameObject("Wall");
            wall->setTag("crash");
            // The wall's near face is at z = 7.5 and the hull's front at z = 4, which leaves 3.5 m
            // to cover, about 0.6 s at 6 m/s.
            wall->transform().setPosition({0, 1, 8});
            wall->AddComponent<engine::BoxCollider>().size = {6, 2, 1};
        });
        step();
    }
    // Runs the bus into the wall at 6 m/s, with the shared speed reading `busSpeed`.
    void crashAt(float busSpeed) {
        // The charge follows this shared value and not the body's velocity, which is 6 m/s in each
        // crash: crashAt(60) costs 100.
        runState(eng()).BusSpeed = busSpeed;
        body->setVelocity({0, 0, 6});
        // Ends at the first new penalty event. If none comes, it gives up after 120 steps and the
        // caller's check on the count or the cash fails.
        for (int i = 0; i < 120 && penaltyEvents() == before_; ++i) step();
        before_ = penaltyEvents();
        // Stops the bus so that it does not keep driving into the wall while the test lets time
        // pass.
        body->setVelocity({0, 0, 0});
    }
    // Recounts the whole event log on each call. Rewards are cash events too, but their reason,
    // such as "stop", keeps them out of the count.
    int penaltyEvents() {
        int n = 0;
        for (auto& e : eng().events().recorded())
            n += e["event"] == "cash" && (e["reason"] == "crash" || e["reason"] == "hard_brake");
        return n;
    }
    // Gives the index of the one active face, -1 when none is active and 99 when several are, so a
    // face left showing by mistake cannot pass for the right one.
    int shownFace() {
        int shown = -1;
        for (size_t i = 0; i < faces.size(); ++i)
            if (faces[i]->activeSelf()) shown = shown < 0 ? int(i) : 99;
        return shown;
    }

    engine::Slider* brake = nullptr;
    engine::Text* cash = nullptr;
    engine::Text* warning = nullptr;
    GameObject* box = nullptr;
    std::vector<GameObject*> faces;
    engine::AudioSource* crashSound = nullptr;
    GameObject* bus = nullptr;
    engine::RigidBody* body = nullptr;
    engine::VehicleController* vehicle = nullptr;
    crashXpDeductionScript* penalty = nullptr;
    GameObject* wall = nullptr;
    engine::Collider* shellCollider = nullptr;
    // The number of penalty events after the last crash, which crashAt() compares with to notice a
    // new one.
    int before_ = 0;
};

TEST_F(Penalties, ACrashChargesBySpeedWarnsAndHidesTheWarningFourSecondsLater) {
    // Written after the level has started, so the charge must work from the stored balance and not
    // from one remembered at the start.
    store().setInt(keys::kUserCash, 500);
    crashAt(20);
    ASSERT_EQ(penaltyEvents(), 1);
    EXPECT_EQ(store().getInt(keys::kUserCash, 0), 475);
    EXPECT_EQ(cash->text, "475");
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(warning->text, "Drive Carefully  -25");
    EXPECT_EQ(shownFace(), 0);
    EXPECT_TRUE(crashSound->isPlaying());
    // 3.8 s and then 0.3 s more enclose the four second mark from both sides.
    advance(3.8);
    EXPECT_TRUE(box->activeSelf());
    advance(0.3);
    EXPECT_FALSE(box->activeSelf());
}

TEST_F(Penalties, AGentleBumpCostsNothingButStillWarns) {
    store().setInt(keys::kUserCash, 500);
    crashAt(5);
    // A charge of 0 is still recorded as an event, and that is also what ends the loop in
    // crashAt().
    ASSERT_EQ(penaltyEvents(), 1);
    EXPECT_EQ(store().getInt(keys::kUserCash, 0), 500);
    EXPECT_EQ(warning->text, "Be Carefull     0");
    EXPECT_EQ(shownFace(), 1);
    EXPECT_TRUE(crashSound->isPlaying());
}

TEST_F(Penalties, BelowZeroTheBalanceIsKeptWhileTheCounterShowsZero) {
    store().setInt(keys::kUserCash, 30);
    crashAt(60);
    // 30 - 100 = -70: the store keeps the debt that the counter hides.
    EXPECT_EQ(store().getInt(keys::kUserCash, 0), -70);
    EXPECT_EQ(cash->text, "0");
    EXPECT_EQ(shownFace(), 3);
    // The next reward is added to the real balance.
    EXPECT_EQ(addCashStep(eng(), cash, 100, "stop"), 30);
    // Adding to the displayed 0 would have shown 100.
    EXPECT_EQ(cash->text, "30");
    auto& last = eng().events().recorded().back();
    EXPECT_EQ(last["event"], "cash");
    EXPECT_EQ(last["delta"], 100);
    EXPECT_EQ(last["total"], 30);
    EXPECT_EQ(last["reason"], "stop");
}

// Rewards and charges stop at the ends of the stored int, whatever the file held.
TEST_F(Penalties, TheBalanceStopsAtTheEndsOfAnIntInsteadOfWrapping) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // The first two rows already sit at an end and are pushed further out. The third would
    // overshoot by 5. The last moves inwards from the lowest value, so a balance at the end is not
    // stuck there.
    const struct {
        int32_t balance, delta, after;
    } cases[] = {{kMax, 700, kMax}, {kMin, -50, kMin}, {kMax - 5, 10, kMax}, {kMin, 50, kMin + 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.delta));
        store().setInt(keys::kUserCash, c.balance);
        // The returned balance, the stored one and the total in the event must all agree on the
        // clamped value.
        EXPECT_EQ(addCashStep(eng(), cash, c.delta, "stop"), c.after);
        EXPECT_EQ(store().getInt(keys::kUserCash, 0), c.after);
        EXPECT_EQ(eng().events().recorded().back()["total"], c.after);
    }
}

// The level opens on the stored balance as it is; only a change that leaves it below zero
// holds the counter at 0.
TEST_F(Penalties, TheLevelOpensOnTheStoredBalanceBelowZeroToo) {
    for (const int stored : {-70, 0, 250}) {
        SCOPED_TRACE(stored);
        store().setInt(keys::kUserCash, stored);
        engine::Text* shown = nullptr;
        // Each pass loads a new scene, so the component starts afresh and has to read the balance
        // that was stored just before.
        loadScene("Start", [&](engine::Scene& s) {
            shown = &ui::makeText(ui::makeCanvas(s, "HUD"), "XPText", {}, "");
            s.CreateGameObject("Shell").AddComponent<crashXpDeductionScript>().xptext = shown;
        });
        step();
        EXPECT_EQ(shown->text, std::to_string(stored));
    }
}

TEST_F(Penalties, AFullBrakeMeterChargesFiftyEveryFourSecondsWhileItStaysFull) {
    store().setInt(keys::kUserCash, 500);
    // Just short of full: a whole second at 0.99 must cost nothing.
    brake->setValue(0.99f);
    advance(1.0);
    EXPECT_EQ(penaltyEvents(), 0);
    brake->setValue(1.0f);
    step(2);
    EXPECT_EQ(penaltyEvents(), 1);
    EXPECT_EQ(store().getInt(keys::kUserCash, 0), 450);
    EXPECT_EQ(warning->text, "Hard Brake    -50");
    EXPECT_EQ(shownFace(), 3);
    advance(3.9);
    EXPECT_EQ(penaltyEvents(), 1) << "disarmed until the warning goes";
    // Together with the 3.9 s above this passes four seconds, and the second charge comes without
    // the meter having been released.
    advance(0.2);
    EXPECT_EQ(penaltyEvents(), 2);
    // Lowered before the next charge is due; five seconds are long enough for one to have shown
    // up.
    brake->setValue(0.5f);
    advance(5.0);
    EXPECT_EQ(penaltyEvents(), 2);
}

TEST_F(Penalties, APowerZoneRaisesThisBusesOwnPullAndTheCameraDriftsTowardsItsView) {
    GameObject& rigObj = scene().CreateGameObject("Main Camera");
    auto& rig = rigObj.AddComponent<engine::VehicleCameraRig>();
    // A disabled rig leaves its distance and height to the penalty component, which is what the
    // test measures.
    rig.setEnabled(false);
    penalty->cam = &rig;
    GameObject& zone = scene().CreateGameObject("powerCollider");
    // The zone is placed around the standing bus, so the contact needs no driving.
    zone.transform().setPosition({0, 1, 0});
    auto& trigger = zone.AddComponent<engine::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {10, 4, 10};
    step(2);
    EXPECT_TRUE(penalty->cameraDown);
    // 36000 x 1.5. The raise is relative to this bus's own force, and leaving must restore exactly
    // 36000.
    EXPECT_FLOAT_EQ(vehicle->maxDriveForce(), 54000);
    // Set once the drift is on, to give known starting values: in two seconds the distance grows
    // by 2 and the height drops by 2.
    rig.distance = 9.28f, rig.height = 5.3f;
    advance(2.0);
    EXPECT_NEAR(rig.distance, 11.28f, 0.05f);
    EXPECT_NEAR(rig.height, 3.3f, 0.05f);
    // Switching the zone off has to count as leaving it, although the bus has not moved.
    zone.SetActive(false);
    step();
    EXPECT_FALSE(penalty->cameraDown);
    EXPECT_FLOAT_EQ(vehicle->maxDriveForce(), 36000);
}

TEST_F(Penalties, AHeldPropFallsOnceHit) {
    GameObject& crate = scene().CreateGameObject("crate");
    crate.transform().setPosition({0, 0.5f, 8});
    crate.AddComponent<engine::BoxCollider>();
    auto& held = crate.AddComponent<engine::RigidBody>();
    held.setMass(20);
    // Kinematic bodies are not moved by gravity or contacts, which is what holds the crate until
    // the script releases it.
    held.setKinematic(true);
    crate.AddComponent<rigidscript>();
    // The wall stands where the crate does and would take the hit.
    wall->SetActive(false);
    step();
    advance(0.5);
    EXPECT_TRUE(held.isKinematic()) << "held in place until hit";
    body->setVelocity({0, 0, 6});
    for (int i = 0; i < 120 && held.isKinematic(); ++i) step();
    EXPECT_FALSE(held.isKinematic());
    EXPECT_TRUE(crashSound->isPlaying());
}

// The breakable obstacle: its slow motion starts only from normal speed, and at its end gives
// back normal speed only if nobody has changed the time scale meanwhile.
class Breakable : public Penalties {
protected:
    // The base set-up must run first, because it creates the bus and the wall used here.
    void SetUp() override {
        Penalties::SetUp();
        stack = &scene().CreateGameObject("Stack");
        stack->transform().setPosition({0, 0, 8});
        crash = &stack->AddComponent<scriptcrash>();
        for (int i = 0; i < 3; ++i) {
            GameObject& part = scene().CreateGameObject("Part", &stack->transform());
            // The parts stand at x = -1, 0 and 1 and are 0.8 wide, so 0.2 m gaps keep them from
            // touching.
            part.transform().setLocalPosition({float(i) - 1.0f, 0.5f, 0});
            part.AddComponent<engine::BoxCollider>().size = Vec3(0.8f);
            crash->childs.push_back(&part.transform());
        }
        // One kinematic body holds the whole stack; the parts get bodies of their own only when it
        // breaks.
        stack->AddComponent<engine::RigidBody>().setKinematic(true);
        wall->SetActive(false);
        runState(eng()).slowTimeMode = true;  // left over from an earlier level
        step();
    }
    void hit() {
        body->setVelocity({0, 0, 6});
        // Leaves the loop at the step that breaks the stack, so the caller can look at the slow
        // motion from its beginning.
        for (int i = 0; i < 120 && !crash->broken(); ++i) step();
        body->setVelocity({0, 0, 0});
    }
    GameObject* stack = nullptr;
    scriptcrash* crash = nullptr;
};

TEST_F(Breakable, BreaksApartOnceAndRunsHalfASecondOfSlowMotion) {
    EXPECT_FALSE(runState(eng()).slowTimeMode) << "cleared when the level starts";
    EXPECT_EQ(eng().time().timeScale, 1.0f);
    hit();
    ASSERT_TRUE(crash->broken());
    for (engine::Transform* part : crash->childs) {
        // The parts are moved out from under the stack, and each one needs a body to fall by
        // itself.
        EXPECT_EQ(part->parent(), nullptr);
        ASSERT_NE(part->gameObject().GetComponent<engine::RigidBody>(), nullptr);
    }
    step();
    EXPECT_FLOAT_EQ(eng().time().timeScale, scriptcrash::kSlowScale);
    // The length is measured on the engine's clock, and the 2.0 limit in the loop ends it should
    // the flag stay set.
    const double start = eng().time().time;
    while (runState(eng()).slowTimeMode && eng().time().time - start < 2.0) step();
    EXPECT_NEAR(eng().time().time - start, 0.5, 0.05);
    EXPECT_EQ(eng().time().timeScale, 1.0f);
    // A second contact breaks nothing more.
    const size_t before = crash->childs.size();
    crash->OnCollisionEnter(engine::Collision{});
    EXPECT_EQ(crash->childs.size(), before);
    EXPECT_EQ(eng().time().timeScale, 1.0f);
}

struct ScaleCase {
    const char* what;
    float scaleBefore;  ///< time scale when the bus hits (1: nobody else has set one)
    // The marker for nobody is negative because 0 is a real value here, the pause.
    float scaleDuring;  ///< set by someone else during the slow motion (-1: nobody)
    float expectedAfterwards;
};

class BreakableUnderAnotherTimeScale : public Breakable,
                                       public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(BreakableUnderAnotherTimeScale, NeverUndoesAPauseOrAResultDialog) {
    const ScaleCase& c = GetParam();
    eng().time().timeScale = c.scaleBefore;
    // The contact is delivered by hand: with time stopped or nearly so, the bus would not reach
    // the stack.
    engine::Collision contact;
    contact.collider = shellCollider;
    contact.gameObject = bus;
    crash->OnCollisionEnter(contact);
    ASSERT_TRUE(crash->broken());
    // Lets the slow motion get under way before someone else changes the scale.
    step(2);
    if (c.scaleDuring >= 0) eng().time().timeScale = c.scaleDuring;
    step(240);
    EXPECT_FLOAT_EQ(eng().time().timeScale, c.expectedAfterwards);
    // The flag must be down even where the scale stayed at 0, so its end cannot wait for scaled
    // time to pass.
    EXPECT_FALSE(runState(eng()).slowTimeMode);
}

// In each row the expected scale is the one someone else set. In the first two it was not 1 at the
// hit, so no slow motion starts; in the last two it changed midway, so the script must not put 1
// back.
INSTANTIATE_TEST_SUITE_P(
    Scales, BreakableUnderAnotherTimeScale,
    ::testing::Values(ScaleCase{"crash behind the result dialog", 0.01f, -1, 0.01f},
                      ScaleCase{"crash while paused", 0.0f, -1, 0.0f},
                      ScaleCase{"pause during the slow motion", 1.0f, 0.0f, 0.0f},
                      ScaleCase{"result dialog during the slow motion", 1.0f, 0.01f, 0.01f}));

}  // namespace
}  // namespace game
