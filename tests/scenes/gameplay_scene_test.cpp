// The Gameplay scene as the program builds it: the chosen level and bus, the HUD, and the
// built-in driver taking level 1 to its route's end through the player's controls, and level 10
// in snow; the stored environment's look, and the weather laid over it on the ground.

#include "scenes/gameplay_scene.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cockpit/vehicle_standard_input.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event_log.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/store_clock.h"
#include "engine/store/store_file.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow/gameplay_script.h"
#include "level/collider_handler.h"
#include "level/final_position_script.h"
#include "level/parking_position_script.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "scenes/game_content.h"
#include "scenes/level_world.h"
#include "tests/support/headless_engine.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"
#include "world/centre_of_mass.h"
#include "world/setting_script.h"

namespace {

class GameplayScene : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(content.load(std::string(SWITCHBACK_SOURCE_DIR) + "/assets", error)) << error;
    }
    void start(int level, int bus, bool autoplay, bool freeMode = false) {
        content.launch = {level, bus, autoplay};
        game::runState(eng()).timeMode = !freeMode;
        eng().scenes().registerScene("MainMenu", [](engine::Scene&) {});
        loadScene(freeMode ? "FreeMode" : "Gameplay", [this, freeMode](engine::Scene& s) {
            game::buildGameplayScene(s, content, freeMode);
        });
        step();
    }
    void press(const char* button) {
        engine::GameObject* g = scene().Find(button);
        ASSERT_NE(g, nullptr) << button;
        g->GetComponent<engine::Button>()->press();
        step();
    }
    int count(const std::string& name) {
        int n = 0;
        for (auto& e : eng().events().recorded()) n += e["event"] == name;
        return n;
    }
    const engine::EventLog::Json* lastEvent(const std::string& name) {
        const engine::EventLog::Json* found = nullptr;
        for (auto& e : eng().events().recorded())
            if (e["event"] == name) found = &e;
        return found;
    }
    const engine::EventLog::Json* firstEvent(const std::string& name) {
        for (auto& e : eng().events().recorded())
            if (e["event"] == name) return &e;
        return nullptr;
    }
    game::GameContent content;
};

TEST_F(GameplayScene, StartsTheChosenLevelWithTheChosenBusAndTheHud) {
    start(2, 3, false);
    const auto* started = firstEvent("level_started");
    ASSERT_NE(started, nullptr);
    EXPECT_EQ((*started)["level"], 2);
    EXPECT_EQ((*started)["bus"], 3);
    EXPECT_EQ((*started)["mode"], "career");
    EXPECT_EQ(store().getInt(game::keys::kCurrentLevel, 0), 2) << "written as a test level does";
    EXPECT_EQ(store().getInt(game::keys::kSelectedBus, 0), 3);

    engine::GameObject* bus = scene().FindWithTag("Bus");
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(scene().FindGameObjectsWithTag("Bus").size(), 1u) << "only the chosen bus is out";
    auto* level = scene().Find("Level2");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(scene().Find("Level1"), nullptr);
    // Child indices count from 0, so this is the third child of the level's third child. It counts
    // as active only if its ancestors are active too.
    EXPECT_TRUE(level->transform().GetChild(2)->GetChild(2)->gameObject().activeInHierarchy());
    for (const char* name :
         {"SliderBrake", "lightBack", "buttonclick", "BackSound", "Main Camera", "LevelText",
          "ObjectiveDialog", "LevelFailSound", "LevelCompleteSound"})
        EXPECT_NE(scene().Find(name), nullptr) << name;
    // The driving controls wait under the objective dialog until its OK.
    EXPECT_EQ(scene().Find("StartEngineButton"), nullptr);
    EXPECT_EQ(scene().Find("Drive5"), nullptr);
    auto* ok = scene().Find("OkButton");
    ASSERT_NE(ok, nullptr);
    ok->GetComponent<engine::Button>()->press();
    step();
    // The test does not choose a scheme, so the expected control is worked out from the store,
    // with 1 standing in when nothing is stored.
    const bool wheel = store().getInt(game::keys::kControls, 1) == game::codes::kControlsWheel;
    for (const char* name : {"StartEngineButton", "Drive5", wheel ? "SteeringWheel" : "SteerLeft"})
        EXPECT_NE(scene().Find(name), nullptr) << name;
    EXPECT_EQ(scene().Find(wheel ? "SteerLeft" : "SteeringWheel"), nullptr)
        << "one steering control for the stored scheme";
    EXPECT_EQ(scene().Find("LevelText")->GetComponent<engine::Text>()->text, "LEVEL 2");
    // It stands on the ground: after settling it neither sinks nor floats away.
    advance(3.0);
    // The up vector's y is the cosine of the tilt, so 0.95 allows a lean of about 18 degrees.
    EXPECT_GT(bus->transform().up().y, 0.95f);
    EXPECT_LT(std::fabs(bus->GetComponent<engine::VehicleController>()->forwardSpeed()), 0.2f);
}

TEST_F(GameplayScene, AutopilotConfirmsTheObjectiveAndFinishesLevelOne) {
    start(1, 1, true);
    for (int i = 0; i < 60 * 200 && !firstEvent("level_complete"); ++i) step();
    const auto* end = firstEvent("level_complete");
    ASSERT_NE(end, nullptr) << "level 1 not finished within 200 s";
    EXPECT_EQ((*end)["level"], 1);
    EXPECT_GE((*end)["time_left"].get<double>(), 60.0);
    EXPECT_EQ((*end)["stars"], 3);
    EXPECT_EQ(firstEvent("level_failed"), nullptr);
    EXPECT_EQ(firstEvent("reset"), nullptr);
    EXPECT_TRUE(game::runState(eng()).ok) << "the engine was started through the controls";
}

// Tab at 1 s and the objective's OK at 2 s, with the built-in driver: Tab moves the dialog's
// pick (or, with the dialog gone, finds no other bus out) and the bus keeps its controls.
TEST_F(GameplayScene, TabOnTheObjectiveDialogLeavesTheBusItsControls) {
    start(1, 1, true);
    engine::GameObject* bus = scene().FindWithTag("Bus");
    ASSERT_NE(bus, nullptr);
    auto* controls = scene().FindObjectOfType<game::VehicleStandardInput>();
    advance(1.0);
    input().setKey(engine::Key::Tab, true);
    step();
    input().setKey(engine::Key::Tab, false);
    EXPECT_EQ(controls->target, bus->GetComponent<engine::VehicleController>());
    advance(1.0);
    // The driver may have confirmed it already; a tap on a button no longer shown is nothing.
    if (scene().Find("OkButton")) press("OkButton");
    for (int i = 0; i < 60 * 200 && !firstEvent("level_complete"); ++i) step();
    EXPECT_NE(firstEvent("level_complete"), nullptr) << "level 1 not finished within 200 s";
}

// The reset button in a level: the bus left in the grass beside the road is put back on the
// road behind, facing along it.
TEST_F(GameplayScene, ResetButtonOffTheRoadPutsTheBusBackOnIt) {
    start(1, 2, false);
    press("OkButton");
    const auto route = game::routePoints3d(content.levels()[0], *content.terrain(0));
    ASSERT_GE(route.size(), 3u);
    engine::GameObject* bus = scene().FindWithTag("Bus");
    auto* body = bus->GetComponent<engine::RigidBody>();
    const engine::Vec3 a = route[route.size() / 2], b = route[route.size() / 2 + 1];
    const engine::Vec3 along = glm::normalize(engine::Vec3(b.x - a.x, 0, b.z - a.z));
    const engine::Vec3 side{along.z, 0, -along.x};
    body->teleport(a + side * 18.0f + engine::Vec3(0, 1, 0), engine::quatFromEulerDeg({0, 90, 0}));
    step(2);
    press("ResetButton");
    step(2);
    const engine::Vec3 p = bus->transform().position();
    float nearest = 1e9f;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const glm::vec2 s(route[i].x, route[i].z), e(route[i + 1].x, route[i + 1].z), q(p.x, p.z);
        const float f = std::clamp(glm::dot(q - s, e - s) / glm::dot(e - s, e - s), 0.0f, 1.0f);
        nearest = std::min(nearest, glm::length(s + (e - s) * f - q));
    }
    EXPECT_LT(nearest, 0.5f) << "on the route";
    EXPECT_GT(glm::dot(bus->transform().forward(), along), 0.95f) << "facing along it";
    advance(2.0);
    EXPECT_GT(bus->transform().up().y, 0.95f) << "standing on its wheels";
}

// Driving writes nothing to the disk on its own: two minutes at the wheel with no stop to serve
// and no finish to reach save only what else changed (a penalty for a hard brake), never the
// speed by itself, and the quit still saves the last speed.
TEST_F(GameplayScene, TwoMinutesOfDrivingMakeNoSaveForTheSpeed) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gameplay_saves." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Remove {
        std::filesystem::path dir;
        ~Remove() { std::filesystem::remove_all(dir); }
    } remove{dir};
    const std::string path = (dir / "progress.json").string();
    static engine::ManualClock clock;  // outlives the engine's store, which ticks by it
    engine::StoreOptions options;
    options.clock = &clock;
    store().open(path, options);
    auto frames = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            step();
            clock.advance(1.0 / 60);
        }
    };

    start(1, 1, true);
    for (auto* stop : scene().FindObjectsOfType<game::ParkingPositionScript>())
        stop->gameObject().SetActive(false);
    for (auto* stop : scene().FindObjectsOfType<game::FinalPositionScript>())
        stop->gameObject().SetActive(false);
    scene().Find("FinishZone")->SetActive(false);
    frames(5);  // the objective, the engine start and the level's settings, saved as they come
    engine::GameObject* bus = scene().FindWithTag("Bus");
    const engine::Vec3 from = bus->transform().position();
    const size_t eventsBefore = eng().events().recorded().size();
    ASSERT_TRUE(store().flush());  // every save of the start-up done and counted
    const uint64_t savesBefore = store().saveStats().writes;

    frames(120);
    EXPECT_GT(glm::length(bus->transform().position() - from), 300.0f) << "the bus hardly moved";
    int otherChanges = 0;
    for (size_t i = eventsBefore; i < eng().events().recorded().size(); ++i)
        otherChanges += eng().events().recorded()[i]["event"] == "cash";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let a stray save land
    const uint64_t saves = store().saveStats().writes - savesBefore;
    EXPECT_LE(saves, uint64_t(otherChanges)) << "the speed alone made saves";

    const float speed = store().getFloat("BusSpeed", 0);
    EXPECT_NE(speed, 0.0f);
    ASSERT_TRUE(eng().shutdown());  // quit
    EXPECT_EQ(store().saveStats().writes, savesBefore + saves + 1);
    float saved = -1;
    for (const auto& [k, v] : engine::StoreFile::read(path).document.values)
        if (k == "BusSpeed") saved = v.f;
    EXPECT_EQ(saved, speed);
}

// Free drive waits at every stop of the bus's chain from the start; the built-in driver serves
// them one after another, each with its own boarding, release and reward.
TEST_F(GameplayScene, FreeModeOpensEveryStopAndTheAutopilotServesEachOnce) {
    start(3, 2, true, true);
    const auto* started = firstEvent("level_started");
    ASSERT_NE(started, nullptr);
    EXPECT_EQ((*started)["mode"], "free");
    const std::vector<std::string> chain = {"BusStop1", "BusStop2", "FinalStop"};
    for (const std::string& name : chain) EXPECT_NE(scene().Find(name), nullptr) << name;
    for (int i = 0; i < 60 * 200 && !lastEvent("level_complete"); ++i) step();
    ASSERT_NE(lastEvent("level_complete"), nullptr) << "level 3 not driven through in 200 s";
    auto events = [&](const char* name, const std::string& stop) {
        int n = 0;
        // The event name is compared first, so "stop" is looked up only in events of the wanted
        // kind.
        for (auto& e : eng().events().recorded()) n += e["event"] == name && e["stop"] == stop;
        return n;
    };
    for (const std::string& name : chain) {
        SCOPED_TRACE(name);
        EXPECT_EQ(events("stop_parked", name), 1);
        EXPECT_EQ(events("bus_released", name), 1);
    }
    EXPECT_EQ(count("passenger_boarded"), 6);
    // Cash is also logged for other reasons, so only the two stop rewards are added up; the three
    // stops of the chain must give 3.
    int stopRewards = 0;
    for (auto& e : eng().events().recorded())
        stopRewards +=
            e["event"] == "cash" && (e["reason"] == "stop" || e["reason"] == "final_stop");
    EXPECT_EQ(stopRewards, 3);
    EXPECT_EQ(firstEvent("level_failed"), nullptr);
}

TEST_F(GameplayScene, AutopilotServesEveryStopOfTheSteepestLevelInSnow) {
#if defined(__SANITIZE_ADDRESS__)
    // The skip returns from the test body, so the long drive below is compiled but not run in such
    // a build.
    GTEST_SKIP() << "eight minutes of play take ten under the sanitizers: the optimised build "
                    "runs it";
#endif
    // Level 10's snowy descents with the longest bus: driven wheels that spin on the climbs
    // must not carry the bus over a cliff edge on the way down.
    store().setInt(game::keys::kWeather, game::codes::kWeatherSnow);
    start(10, 5, true);
    // The cap is 38400 frames, or 640 s. A failure ends the loop too, instead of idling on to the
    // cap.
    for (int i = 0; i < 60 * 640 && !firstEvent("level_complete") && !firstEvent("level_failed");
         ++i)
        step();
    // The message is evaluated only when the expectation fails, that is, when the event exists, so
    // a null pointer is not dereferenced on a good run.
    EXPECT_EQ(firstEvent("level_failed"), nullptr)
        << "failed at " << (*firstEvent("level_failed"))["t"];
    const auto* end = firstEvent("level_complete");
    // Also catches a run that hit the cap with neither event logged.
    ASSERT_NE(end, nullptr);
    EXPECT_EQ((*end)["stars"], 3);
    EXPECT_EQ(count("stop_parked"), 5) << "four stops and the final stop";
}

// Mean colour of a texture's pixels.
engine::Vec3 meanColour(const engine::Texture& t) {
    const std::vector<uint8_t>& px = t.pixels();
    engine::Vec3 sum(0);
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        sum += engine::Vec3(px[i], px[i + 1], px[i + 2]) / 255.0f;
    return sum / float(px.size() / 4);
}

float luminance(engine::Vec3 c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

TEST_F(GameplayScene, TheStoredEnvironmentIsDrawnAndTheWeatherLiesOnItsGroundAndTrees) {
    store().setInt(game::keys::kEnvironment, 3);
    store().setInt(game::keys::kWeather, game::codes::kWeatherSnow);
    start(1, 1, false);
    step(2);
    game::LevelWorld* world = nullptr;
    for (game::LevelWorld* w : scene().FindObjectsOfType<game::LevelWorld>())
        if (w->built()) world = w;
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->groundMaterial());
    const game::EnvironmentLook& look = world->look;
    EXPECT_EQ(look.title, "DRY CANYON");
    engine::Material& ground = *world->groundMaterial();
    ASSERT_EQ(world->leafMaterials().size(), 2u);
    const engine::Material& leaves = *world->leafMaterials()[1];

    // Snow: a white cover, the road a track darker than it, snow on the crowns' tops only:
    // where a crown's faces turn up its texture is white, where they turn down the leaves show.
    const engine::Vec3 snowCover = meanColour(*ground.getTexture("_MainTex"));
    const engine::Vec3 track = meanColour(*ground.getTexture("_Tex2"));
    EXPECT_GT(luminance(snowCover), 0.85f);
    EXPECT_LT(luminance(track), luminance(snowCover) - 0.1f) << "the road shows through the snow";
    ASSERT_TRUE(leaves.mainTexture());
    const engine::Texture& crown = *leaves.mainTexture();
    auto crownAt = [&](float v) {
        const int y = std::clamp(int(v * float(crown.height)), 0, crown.height - 1);
        const uint8_t* p = &crown.pixels()[size_t(y * crown.width) * 4];
        return luminance(engine::Vec3(p[0], p[1], p[2]) / 255.0f * engine::Vec3(leaves.color()));
    };
    engine::GameObject* tree = scene().Find("Tree");
    ASSERT_NE(tree, nullptr);
    const engine::Mesh& mesh = *tree->GetComponent<engine::MeshRenderer>()->mesh;
    int up = 0, down = 0;
    for (size_t i = 0; i < mesh.normals.size(); ++i) {
        const float v = mesh.uvs[i].y;
        if (mesh.normals[i].y > 0.7f) {
            ++up;
            EXPECT_GT(crownAt(v), 0.75f) << "snow on an upturned face";
        } else if (mesh.normals[i].y < -0.7f) {
            ++down;
            EXPECT_NEAR(crownAt(v), luminance(engine::Vec3(look.leavesLight)), 0.03f)
                << "bare leaves under the crown";
        }
    }
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0);

    // Sun: the canyon's own red earth, and the crowns' own colour back exactly.
    scene().FindObjectOfType<game::SettingScript>()->Sunnyclick();
    step();
    const engine::Vec3 earth = meanColour(*ground.getTexture("_MainTex"));
    EXPECT_GT(earth.x, earth.y);
    EXPECT_GT(earth.y, earth.z);
    EXPECT_GE(luminance(earth), luminance(engine::Vec3(look.grassDark)) - 0.01f);
    EXPECT_LE(luminance(earth), luminance(engine::Vec3(look.grassLight)) + 0.01f);
    EXPECT_EQ(leaves.color(), look.leavesLight);
    EXPECT_FALSE(leaves.mainTexture());
    EXPECT_EQ(ground.color(), engine::Vec4(1));

    // Rain: the same ground, darker and shining.
    const float drySmoothness = ground.smoothness;
    scene().FindObjectOfType<game::SettingScript>()->Rainclick();
    step();
    EXPECT_EQ(meanColour(*ground.getTexture("_MainTex")), earth);
    EXPECT_LT(ground.color().x, 0.8f);
    EXPECT_GT(ground.smoothness, drySmoothness + 0.2f);
    EXPECT_LT(luminance(engine::Vec3(leaves.color())), luminance(engine::Vec3(look.leavesLight)));
}

TEST_F(GameplayScene, TimeOutFailsAndRestartPlaysTheSameLevelAgain) {
    start(3, 2, false);
    press("OkButton");
    game::runState(eng()).currentTime = 0.5f;
    advance(3.0);
    const auto* failed = lastEvent("level_failed");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ((*failed)["reason"], "time");
    EXPECT_EQ((*failed)["level"], 3);
    press("RestartButton");
    step();
    EXPECT_EQ(count("level_started"), 2);
    const auto* again = lastEvent("level_started");
    EXPECT_EQ((*again)["level"], 3);
    EXPECT_EQ((*again)["bus"], 2);
    EXPECT_FLOAT_EQ(eng().time().timeScale, 1.0f);
    EXPECT_NE(scene().Find("ObjectiveDialog"), nullptr) << "the level starts over at its objective";
}

TEST_F(GameplayScene, DrivingIntoTheRiverFailsTheLevelTwoSecondsLater) {
    start(2, 1, false);
    press("OkButton");
    engine::GameObject* river = scene().Find("FailZone0");
    ASSERT_NE(river, nullptr);
    ASSERT_EQ(river->tag(), "FailDelayed");
    engine::GameObject* bus = scene().FindWithTag("Bus");
    auto* body = bus->GetComponent<engine::RigidBody>();
    // A kinematic body ignores gravity and contact forces, so the bus stays where the next line
    // puts it.
    body->setKinematic(true);
    bus->transform().setPosition(river->transform().position() + engine::Vec3(0, 0.5f, 0));
    advance(1.0);
    EXPECT_EQ(lastEvent("level_failed"), nullptr) << "a delayed zone waits 2 s";
    // Makes 4.5 s in all since the bus was placed, well past the 2 s delay.
    advance(3.5);
    const auto* failed = lastEvent("level_failed");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ((*failed)["reason"], "zone");
    // The bus is still in the zone, yet the failure must be logged only once.
    EXPECT_EQ(count("level_failed"), 1);
    EXPECT_NE(scene().Find("GameFailDialog"), nullptr);
}

// Puts the bus, held still, at `at` (on the ground there), for zone tests.
void putBusAt(engine::Scene& scene, engine::Vec3 at) {
    engine::GameObject* bus = scene.FindWithTag("Bus");
    ASSERT_NE(bus, nullptr);
    bus->GetComponent<engine::RigidBody>()->setKinematic(true);
    bus->transform().setPosition(at + engine::Vec3(0, 0.5f, 0));
}

// Level 6's cliff fails the level at once and the camera keeps following the bus over it.
TEST_F(GameplayScene, TheCliffOfLevelSixFailsAtOnceWithTheCameraFollowing) {
    start(6, 1, false);
    press("OkButton");
    engine::GameObject* cliff = nullptr;
    for (engine::Transform* z : scene().Find("Zones")->transform().children())
        if (z->gameObject().GetComponent<game::ColliderHandler>()) cliff = &z->gameObject();
    ASSERT_NE(cliff, nullptr);
    EXPECT_EQ(cliff->tag(), "FailImmediateFollow");
    putBusAt(scene(), cliff->transform().position());
    advance(2.3);
    const auto* failed = lastEvent("level_failed");
    ASSERT_NE(failed, nullptr) << "no failure 2 s after the cliff";
    EXPECT_EQ((*failed)["reason"], "zone");
    EXPECT_TRUE(scene().Find("Main Camera")->GetComponent<engine::VehicleCameraRig>()->enabled());
}

// Passing a checkpoint records it, takes its flags down and sounds its cue.
TEST_F(GameplayScene, ACheckpointTakesItsFlagsDownAndSoundsItsCueAsTheBusPasses) {
    start(1, 1, false);
    press("OkButton");
    engine::GameObject* gate = scene().Find("Checkpoint0");
    ASSERT_NE(gate, nullptr);
    engine::Transform* flags = gate->transform().Find("Marker");
    ASSERT_NE(flags, nullptr);
    EXPECT_TRUE(flags->gameObject().activeSelf());
    auto* cue = scene().Find("buttonclick1")->GetComponent<engine::AudioSource>();
    EXPECT_FALSE(cue->isPlaying());
    putBusAt(scene(), gate->transform().position());
    step();  // the cue is a short click: it is heard in the frame the bus gets there
    EXPECT_TRUE(game::runState(eng()).hasCheckpoint);
    EXPECT_FALSE(flags->gameObject().activeSelf());
    EXPECT_TRUE(cue->isPlaying());
}

// The finish arch's chequered banner rolls along; the bus's balance point is set on its body.
TEST_F(GameplayScene, TheFinishBannerRollsAndTheBusCarriesItsCentreOfMass) {
    start(1, 1, false);
    engine::GameObject* arch = scene().Find("FinishArch");
    ASSERT_NE(arch, nullptr);
    auto* banner =
        arch->transform().Find("Banner")->gameObject().GetComponent<engine::MeshRenderer>();
    const float before = banner->material->mainTextureOffset.x;
    advance(2.0);
    EXPECT_NEAR(banner->material->mainTextureOffset.x - before, 0.5f, 0.02f);
    EXPECT_EQ(banner->material->mainTextureOffset.y, 0.0f);

    engine::GameObject* bus = scene().FindWithTag("Bus");
    auto* com = bus->GetComponent<game::CentreOfMass>();
    ASSERT_NE(com, nullptr);
    EXPECT_EQ(com->rb, bus->GetComponent<engine::RigidBody>()) << "not run on the first frame";
    EXPECT_EQ(com->com, engine::Vec3(0, content.bus(1).rig.centerOfMassHeight, 0));
    EXPECT_EQ(com->rb->centerOfMass(), com->com);
}

TEST_F(GameplayScene, NextPlaysTheFollowingLevelNotTheOneOnTheCommandLine) {
    start(3, 4, false);
    press("OkButton");
    // Completes the level through the script, sparing the test the drive to the final stop.
    scene().FindObjectOfType<game::GameplayScript>()->GameCompleteforAdsCalling();
    advance(2.2);
    EXPECT_EQ(count("level_complete"), 1);
    press("NextButton");
    step();
    const auto* next = lastEvent("level_started");
    EXPECT_EQ((*next)["level"], 4) << "the command line's level was for the first load only";
    EXPECT_EQ((*next)["bus"], 4);
    EXPECT_NE(scene().Find("Level4"), nullptr);
}

// The level's own sounds (the rain here) fall silent with the completion dialog.
TEST_F(GameplayScene, CompletionSilencesTheLevelsSounds) {
    store().setInt(game::keys::kWeather, game::codes::kWeatherRain);
    start(1, 1, false);
    press("OkButton");
    engine::GameObject* sounds = scene().Find("LevelSounds");
    ASSERT_NE(sounds, nullptr);
    engine::Transform* rain = sounds->transform().Find("Rain");
    ASSERT_NE(rain, nullptr);
    auto* source = rain->gameObject().GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    scene().FindObjectOfType<game::GameplayScript>()->GameCompleteforAdsCalling();
    advance(2.2);
    ASSERT_EQ(count("level_complete"), 1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(scene().Find("Thunder"), nullptr);
}

TEST_F(GameplayScene, AStoredLevelPastTheLastPlaysTheLastOneThroughout) {
    store().setInt(game::keys::kCurrentLevel, 11);
    store().setInt(game::keys::kSelectedBus, 7);
    start(0, 0, false);
    const auto* started = firstEvent("level_started");
    ASSERT_NE(started, nullptr);
    EXPECT_EQ((*started)["level"], 10);
    EXPECT_EQ((*started)["bus"], 1);
    EXPECT_NE(scene().Find("Level10"), nullptr) << "the world of the level being played";
    EXPECT_EQ(scene().Find("LevelText")->GetComponent<engine::Text>()->text, "LEVEL 10");
    EXPECT_EQ(scene().FindWithTag("Bus")->name(), "Bus1");
    EXPECT_FLOAT_EQ(game::runState(eng()).currentTime, content.levels()[9].timeLimitS);
    advance(2.0);
    EXPECT_GT(scene().FindWithTag("Bus")->transform().up().y, 0.95f) << "on its spawn, upright";
}

TEST_F(GameplayScene, HomeLeavesForTheMainMenuWithoutItsTitle) {
    start(1, 1, false);
    press("OkButton");
    press("PauseButton");
    advance(1.5);
    press("HomeButton");
    step();
    EXPECT_EQ(eng().scenes().activeSceneName(), "MainMenu");
    EXPECT_TRUE(game::runState(eng()).BGG);
    EXPECT_FLOAT_EQ(eng().time().timeScale, 1.0f);
}

TEST_F(GameplayScene, OfferZoneStopsTheGameAndYesPutsTheBusBackAtTheCheckpoint) {
    start(7, 1, false);
    press("OkButton");
    engine::GameObject* offer = nullptr;
    for (int i = 0; i < 16 && !offer; ++i)
        if (auto* z = scene().Find("FailZone" + std::to_string(i)); z && z->tag() == "FailOffer")
            offer = z;
    ASSERT_NE(offer, nullptr) << "level 7 offers a way back at one cliff edge";
    engine::GameObject* gate = scene().Find("Checkpoint0");
    ASSERT_NE(gate, nullptr);
    engine::GameObject* bus = scene().FindWithTag("Bus");
    auto* body = bus->GetComponent<engine::RigidBody>();
    // Through the first checkpoint, then off the road into the offer zone.
    body->setKinematic(true);
    bus->transform().setPosition(gate->transform().position() + engine::Vec3(0, 0.5f, 0));
    step(3);
    ASSERT_TRUE(game::runState(eng()).hasCheckpoint);
    bus->transform().setPosition(offer->transform().position() + engine::Vec3(0, 0.5f, 0));
    step(3);
    EXPECT_FLOAT_EQ(eng().time().timeScale, 0.0f);
    ASSERT_NE(scene().Find("OfferDialog"), nullptr);
    body->setKinematic(false);
    press("YesButton");
    advance(1.0);
    EXPECT_EQ(scene().Find("OfferDialog"), nullptr);
    EXPECT_FLOAT_EQ(eng().time().timeScale, 1.0f);
    const auto* reset = lastEvent("reset");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ((*reset)["reason"], "offer");
    const engine::Vec3 p = bus->transform().position(), g = gate->transform().position();
    EXPECT_LT(glm::length(engine::Vec2(p.x - g.x, p.z - g.z)), 12.0f) << "back at the checkpoint";
    EXPECT_FALSE(game::runState(eng()).video);
    EXPECT_EQ(lastEvent("level_failed"), nullptr);
}

// Keys over the "STUCK?" offer: Escape opens no pause dialog under it, and the Return that
// picks YES is the dialog's alone: one reset, to the checkpoint, none by the reset key. Once
// the dialog is gone the level runs with its controls out.
TEST_F(GameplayScene, KeysOverTheOfferDialogAreTheDialogsAlone) {
    start(7, 1, false);
    auto tapKey = [this](engine::Key k) {
        input().setKey(k, true);
        step();
        input().setKey(k, false);
        step();
    };
    tapKey(engine::Key::Return);  // the objective's OK
    EXPECT_TRUE(game::runState(eng()).isGameStarted);
    step(5);
    EXPECT_EQ(count("reset"), 0) << "the OK's Return is not also the reset key";
    engine::GameObject* offer = nullptr;
    for (int i = 0; i < 16 && !offer; ++i)
        if (auto* z = scene().Find("FailZone" + std::to_string(i)); z && z->tag() == "FailOffer")
            offer = z;
    ASSERT_NE(offer, nullptr);
    engine::GameObject* bus = scene().FindWithTag("Bus");
    auto* body = bus->GetComponent<engine::RigidBody>();
    body->setKinematic(true);
    bus->transform().setPosition(offer->transform().position() + engine::Vec3(0, 0.5f, 0));
    step(3);
    ASSERT_NE(scene().Find("OfferDialog"), nullptr);
    body->setKinematic(false);

    tapKey(engine::Key::Escape);
    EXPECT_FALSE(game::runState(eng()).isGamePaused);
    EXPECT_EQ(scene().Find("PauseDialog"), nullptr) << "no second dialog under the offer";
    EXPECT_NE(scene().Find("OfferDialog"), nullptr);

    tapKey(engine::Key::Left);    // the offer opens on NO; YES is to its left
    tapKey(engine::Key::Return);  // YES
    advance(1.5);
    EXPECT_EQ(scene().Find("OfferDialog"), nullptr);
    int resets = 0;
    for (auto& e : eng().events().recorded())
        if (e["event"] == "reset") {
            ++resets;
            EXPECT_EQ(e["reason"], "offer");
        }
    EXPECT_EQ(resets, 1);
    EXPECT_FLOAT_EQ(eng().time().timeScale, 1.0f);
    EXPECT_TRUE(game::levelRunning(game::runState(eng())));
    EXPECT_EQ(scene().Find("PauseDialog"), nullptr);
    EXPECT_NE(scene().Find("StartEngineButton"), nullptr) << "the controls are out";
    tapKey(engine::Key::Escape);
    EXPECT_TRUE(game::runState(eng()).isGamePaused) << "with no other dialog up, Escape pauses";
}

}  // namespace

namespace {

// The level's view cameras as the scene builds them: the shed view is up at the start and
// chases the chosen bus, the three fixed views along the road are hidden, and the objective's
// OK hands the picture to the driving camera.
TEST_F(GameplayScene, OpeningViewsChaseTheChosenBusUntilTheObjectiveIsConfirmed) {
    start(2, 3, false);
    advance(2.0);
    engine::GameObject* views = scene().Find("ViewCameras");
    ASSERT_NE(views, nullptr);
    engine::GameObject* shed = scene().Find("CameraShed");
    ASSERT_NE(shed, nullptr);
    for (const char* hidden : {"CameraTools", "CameraBridge", "CameraFences"})
        EXPECT_EQ(scene().Find(hidden), nullptr) << hidden << " is shown";
    engine::GameObject* bus = scene().FindWithTag("Bus");  // the one bus switched on
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->name(), "Bus3");
    engine::Vec3 back = shed->transform().position() - bus->transform().position();
    back.y = 0;
    EXPECT_NEAR(glm::length(back), 16.0f, 0.5f) << "behind the chosen bus at its distance";
    EXPECT_LT(glm::dot(back, bus->transform().forward()), 0.0f) << "behind, not in front";
    press("OkButton");
    step();
    EXPECT_EQ(scene().Find("ViewCameras"), nullptr);
}

}  // namespace
