// The Gameplay scene's world as the program builds it: the stored weather and time of day on
// level 4 (which has the railway), the cockpit row and its keys on the bus with the controls,
// the train crossing run by the bus reaching its trigger, and the music object.

#include "cockpit/bus_components_script.h"
#include "cockpit/vehicle_standard_input.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/render_world.h"
#include "engine/render/skyboxes.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "scenes/bus_prefab.h"
#include "scenes/game_content.h"
#include "scenes/gameplay_scene.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"
#include "vehicle/vehicle_controller.h"
#include "world/crossing_guard.h"
#include "world/move_train.h"

using engine::GameObject;
namespace keys = game::keys;

namespace {

class LevelEnvironment : public testing_support::HeadlessEngine {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs on half-loaded
    // content. The sky materials are registered now because start() builds a scene that looks them
    // up.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(content.load(std::string(SWITCHBACK_SOURCE_DIR) + "/assets", error)) << error;
        engine::addSkyboxResources(eng().resources());
    }
    // The launch choice and the run state are set before the scene is loaded, since building reads
    // the content. Stored weather and time of day must likewise be written before this call. The
    // two frames at the end let the new objects start.
    void start(int level, int bus) {
        content.launch = {level, bus, false};
        game::runState(eng()).timeMode = true;
        loadScene("Gameplay", [this](engine::Scene& s) { game::buildGameplayScene(s, content); });
        step(2);
    }
    GameObject* find(const char* name) { return scene().Find(name); }
    GameObject* bus() { return scene().FindWithTag("Bus"); }
    // Works only after start(), as the manager is looked up in the scene and used unchecked.
    game::VehicleStandardInput* controls() {
        return find("VehicleManager")->GetComponent<game::VehicleStandardInput>();
    }
    game::GameContent content;
};

TEST_F(LevelEnvironment, SnowAtNightOnLevelFour) {
    store().setInt(keys::kWeather, 2);
    store().setInt(keys::kDayNight, 2);
    start(4, 3);
    auto& rs = scene().service<engine::RenderWorld>().settings;
    ASSERT_TRUE(rs.skybox);
    EXPECT_EQ(rs.skybox->sky, engine::Material::Sky::Night);
    GameObject* lights = nullptr;
    // The object list is walked directly because the sun is expected to be switched off, and the
    // list holds inactive objects too.
    for (auto& g : scene().objects())
        if (g->name() == "Lights") lights = g.get();
    ASSERT_NE(lights, nullptr);
    EXPECT_FALSE(lights->activeSelf()) << "the sun is off";
    ASSERT_NE(find("spotliht"), nullptr);
    EXPECT_GT(find("spotliht")->transform().childCount(), 5) << "moonlight and street lamps";
    EXPECT_NE(find("SnowFall"), nullptr);
    EXPECT_NE(find("SnowCamera"), nullptr);
    EXPECT_EQ(find("RainFall"), nullptr) << "rain stays as built: off";
    // Nothing in this test writes this key; the value comes from starting the level at night.
    EXPECT_EQ(store().getInt(keys::kSound, 0), 2);
    EXPECT_TRUE(find("Night")->GetComponent<engine::AudioSource>()->isPlaying());
    // Snow leaves the tyres of the bus half their grip.
    auto* vehicle = bus()->GetComponent<engine::VehicleController>();
    step();
    // The grip is read from the shipped data of bus 3, which must be the bus passed to start(). A
    // rig with grip 1.0 would have to show 0.5 on each wheel.
    for (const auto& w : vehicle->wheels)
        EXPECT_NEAR(w.collider->forwardFriction, 0.5f * testing_support::shippedBus(3).rig.grip,
                    1e-4f);
    ASSERT_EQ(scene().FindGameObjectsWithTag("Music").size(), 1u);
}

TEST_F(LevelEnvironment, CockpitKeysWorkTheControlledBusAndDriveNothing) {
    start(2, 2);
    GameObject* b = bus();
    ASSERT_NE(b, nullptr);
    // The lamps are fetched once and kept by reference, so the same objects are checked while they
    // are switched on and off.
    GameObject& head = b->transform().Find("Headlight")->gameObject();
    GameObject& left = b->transform().Find("Left-Ind")->gameObject();
    GameObject& siren = b->transform().Find("Siren")->gameObject();
    EXPECT_FALSE(head.activeSelf());
    for (const char* name : {"HeadlightButton", "LeftIndicatorButton", "HazardButton",
                             "RightIndicatorButton", "HornButton", "SirenOnButton"})
        EXPECT_NE(find(name), nullptr) << name;
    game::VehicleStandardInput* in = controls();
    struct Press {
        engine::Key key;
        GameObject* lamp;
        bool on;
    };
    // The order matters, as each press builds on the state before it. Num1 lights the left lamp
    // and puts it out again, so when Num2 lights it the light can only come from Num2. The
    // headlight stays on from the first row until the last L turns it off.
    const Press presses[] = {{engine::Key::L, &head, true},     {engine::Key::Num1, &left, true},
                             {engine::Key::Num1, &left, false}, {engine::Key::Num2, &left, true},
                             {engine::Key::N, &siren, true},    {engine::Key::N, &siren, false},
                             {engine::Key::L, &head, false}};
    for (const Press& p : presses) {
        SCOPED_TRACE(int(p.key));
        press(p.key);
        step();
        release(p.key);
        step();
        EXPECT_EQ(p.lamp->activeSelf(), p.on);
        // Checked after every key, so a cockpit key that also served as a driving key would show
        // up under its own trace.
        EXPECT_EQ(in->MyRaceInput, 0.0f);
        EXPECT_EQ(in->MySteerInput, 0.0f);
        EXPECT_EQ(in->MyHandbrakeInput, 0.0f);
        EXPECT_TRUE(in->isdriving) << "no gear change";
        EXPECT_FALSE(game::runState(eng()).ok) << "no engine start";
    }
    auto* horn = b->transform().Find("Horn")->gameObject().GetComponent<engine::AudioSource>();
    // Unlike the lamps, which change once per press, the horn follows the key: it sounds while H
    // is down and its source is disabled after release.
    press(engine::Key::H);
    step(3);
    EXPECT_TRUE(horn->isPlaying()) << "held";
    release(engine::Key::H);
    step();
    EXPECT_FALSE(horn->enabled());
}

TEST_F(LevelEnvironment, TheBusAtTheTriggerSetsTheTrainOffAndTheBarriersComeDownThenUp) {
    start(4, 1);
    GameObject* trigger = find("TrainTrigger");
    ASSERT_NE(trigger, nullptr);
    auto* startTrain = trigger->GetComponent<game::MoveTrain>();
    ASSERT_NE(startTrain, nullptr);
    ASSERT_NE(startTrain->train, nullptr) << "wired once the level's railway is built";
    GameObject* crossing = find("Crossing");
    ASSERT_NE(crossing, nullptr);
    auto* guard = crossing->GetComponent<game::CrossingGuard>();
    ASSERT_NE(guard, nullptr);
    // The bus drives onto the trigger.
    GameObject* busObj = bus();
    // The bus is placed one metre above the trigger's origin instead of being driven there, and
    // ten frames give physics time to report the overlap.
    busObj->transform().setPosition(trigger->transform().position() + engine::Vec3(0, 1.0f, 0));
    step(10);
    EXPECT_TRUE(startTrain->train->enabled());
    EXPECT_TRUE(startTrain->trainSound->isPlaying());
    GameObject& arm = find("Barrier1")->transform().Find("Arm")->gameObject();
    advance(2.5);
    EXPECT_TRUE(guard->lowered());
    EXPECT_NEAR(arm.transform().localEulerAngles().z, 0.0f, 1.0f) << "down across the road";
    // The wait is bounded at 1200 frames, 20 seconds of game time at 60 a second, so a train that
    // does not pass fails the assertion below instead of hanging the test.
    for (int i = 0; i < 60 * 20 && !guard->opened(); ++i) step();
    ASSERT_TRUE(guard->opened()) << "the train went by";
    advance(2.0);
    EXPECT_GT(arm.transform().localEulerAngles().z, 80.0f) << "lifted again";
    // With the 2.0 seconds above, this makes 3.5 since the gates opened, just past the 3 seconds
    // for which the sound goes on.
    advance(1.5);
    EXPECT_FALSE(startTrain->trainSound->enabled()) << "its sound stops 3 s after the gates open";
}

}  // namespace
