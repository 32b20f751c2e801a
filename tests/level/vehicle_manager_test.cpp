// Level setup: which level and bus the stored numbers pick, where the bus stands, which
// layout and per-bus content show, and moving the controls and the camera between buses.

#include "level/vehicle_manager.h"

#include "cockpit/vehicle_standard_input.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/ui_builder.h"
#include "rules/game_constants.h"
#include "tests/support/flat_ground.h"
#include "tests/support/headless_engine.h"
#include "vehicle/bus_rig.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_view_config.h"

using engine::GameObject;
using engine::Vec3;
using engine::VehicleCameraRig;
using game::VehicleManager;

namespace {

// Levels and buses are numbered from 1 in the store, in PickCase and in the manager's test fields,
// but from 0 in the vectors and in SelectVehicle(), so the checks subtract one: stored bus 3 is
// buses[2].
constexpr int kLevels = 3;
constexpr int kBuses = 5;

// build() appends to levels and buses, so a test that calls it more than once must clear both
// first; otherwise index 0 would still point to an object of the previous scene.
class LevelSetup : public testing_support::HeadlessEngine {
protected:
    // A flat ground, three levels each with a third child holding one content object per bus,
    // five buses in a row, the rig on "Main Camera" and the manager with the shared controls.
    void build(int scenemode = 0, int testLevel = 1, int testBus = 1) {
        loadScene("Level", [](engine::Scene&) {});
        testing_support::addFlatGround(scene(), {.widthM = 800, .lengthM = 800});

        GameObject& mgrObj = scene().CreateGameObject("VehicleManager");
        shared = &mgrObj.AddComponent<game::VehicleStandardInput>();
        for (int l = 0; l < kLevels; ++l) {
            GameObject& level = scene().CreateGameObject("Level" + std::to_string(l + 1));
            scene().CreateGameObject("World", &level.transform());
            scene().CreateGameObject("Props", &level.transform());
            // PerBus has to be created third, since contentShown() reaches it as GetChild(2), and
            // its children have to follow bus order, since they are looked up by bus index.
            GameObject& perBus = scene().CreateGameObject("PerBus", &level.transform());
            for (int b = 0; b < kBuses; ++b) {
                GameObject& c =
                    scene().CreateGameObject("Bus" + std::to_string(b + 1), &perBus.transform());
                // All content starts hidden, so whatever is shown after the setup was switched on
                // by the manager.
                c.SetActive(false);
            }
            levels.push_back(&level);
        }
        // The buses stand at x = 0, 30, 60, 90 and 120 with z = -100, far from the spawn points at
        // z = 50, so a bus found at a spawn point must have been moved there.
        for (int b = 0; b < kBuses; ++b) {
            engine::BusRigTuning t;
            t.name = "Bus" + std::to_string(b + 1);
            GameObject& bus =
                engine::buildBusRig(scene(), {30.0f * float(b), 0, -100}, {1, 0, 0, 0}, t);
            buses.push_back(bus.GetComponent<engine::VehicleController>());
        }
        GameObject& cam = scene().CreateGameObject("Main Camera");
        rig = &cam.AddComponent<VehicleCameraRig>();
        // The rig starts disabled so that a later check of enabled() shows the manager has
        // switched it on.
        rig->setEnabled(false);
        GameObject& click = scene().CreateGameObject("buttonclick");
        auto& src = click.AddComponent<engine::AudioSource>();
        // With playOnAwake off, the source is silent until something plays it. The manager is
        // given no pointer to it here, yet the camera test expects cameraClicked() to make it
        // sound.
        src.playOnAwake = false;
        src.clip = std::make_shared<engine::AudioClip>("click", 1, std::vector<float>(4800, 0.1f));
        clickSource = &src;

        auto& canvas = engine::ui::makeCanvas(scene(), "HUD");
        levelText = &engine::ui::makeText(canvas, "LevelText",
                                          engine::ui::Layout::centered({0, 0}, {200, 40}), "");

        // The fields must be filled before the step() at the end, because the tests look at the
        // result of the level setup as soon as build() returns.
        mgr = &mgrObj.AddComponent<VehicleManager>();
        mgr->Scenemode = scenemode;
        mgr->TestingLevelNo = testLevel;
        mgr->TestingCarNo = testBus;
        mgr->levels = levels;
        // Each level gets its own spawn place and heading: level 1 at x = 0 facing 0 degrees,
        // level 2 at x = 100 facing 90, level 3 at x = 200 facing 180. The position alone
        // therefore tells which level was picked.
        for (int l = 0; l < kLevels; ++l)
            mgr->spawnP.push_back({{100.0f * float(l), 0.2f, 50},
                                   engine::quatFromEulerDeg({0, 90.0f * float(l), 0})});
        mgr->vehicles = buses;
        mgr->LevelText = levelText;
        mgr->cameraController = rig;
        step();
    }
    // Takes indices from 0. It asks for activeInHierarchy(), so a content object whose own flag is
    // on still counts as hidden while its level is switched off.
    bool contentShown(int level, int bus) const {
        return levels[size_t(level)]
            ->transform()
            .GetChild(2)
            ->GetChild(bus)
            ->gameObject()
            .activeInHierarchy();
    }

    std::vector<GameObject*> levels;
    std::vector<engine::VehicleController*> buses;
    game::VehicleStandardInput* shared = nullptr;
    VehicleManager* mgr = nullptr;
    VehicleCameraRig* rig = nullptr;
    engine::Text* levelText = nullptr;
    engine::AudioSource* clickSource = nullptr;
};

// One row of the setup test: what the store holds beforehand, what the manager's fields say, and
// the level and bus that must come out, all numbered from 1.
struct PickCase {
    const char* what;
    int storedLevel, storedBus;  // 0: never written
    int mode, testLevel, testBus;
    int level, bus;  // what is set up
};

TEST_F(LevelSetup, StoredNumbersPickLevelBusSpawnAndContent) {
    // An empty store falls back to level 1 and bus 1. In rows two and three the test numbers
    // differ from the stored ones, so the result shows which pair won; only test mode lets 3 and 2
    // replace the stored 1 and 1.
    const PickCase cases[] = {
        {"empty store", 0, 0, 0, 1, 1, 1, 1},
        {"bus 3 on level 2", 2, 3, 0, 1, 1, 2, 3},
        {"build mode ignores the test numbers", 2, 3, VehicleManager::BuildMode, 3, 5, 2, 3},
        {"test mode overwrites the store", 1, 1, VehicleManager::TestMode, 3, 2, 3, 2},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        levels.clear();
        buses.clear();
        // The store is emptied for each row, because a 0 in the table relies on the key being
        // absent and numbers from an earlier row would otherwise be read.
        store().clearForTests();
        if (c.storedLevel) store().setInt(game::keys::kCurrentLevel, c.storedLevel);
        if (c.storedBus) store().setInt(game::keys::kSelectedBus, c.storedBus);
        build(c.mode, c.testLevel, c.testBus);

        EXPECT_EQ(mgr->currentVehicleIndex(), c.bus - 1);
        EXPECT_EQ(shared->target, buses[size_t(c.bus - 1)]) << "the shared controls drive the bus";
        EXPECT_EQ(levelText->text, "LEVEL " + std::to_string(c.level));
        EXPECT_EQ(mgr->activeCar, &buses[size_t(c.bus - 1)]->gameObject());
        // Half a metre of slack is tiny against the 100 m between spawn points, so the wrong level
        // still fails here. The height is left unchecked.
        const Vec3 p = mgr->activeCar->transform().position();
        EXPECT_NEAR(p.x, 100.0f * float(c.level - 1), 0.5f);
        EXPECT_NEAR(p.z, 50.0f, 0.5f);
        for (int l = 0; l < kLevels; ++l) {
            EXPECT_EQ(levels[size_t(l)]->activeSelf(), l == c.level - 1) << "level " << l + 1;
            // Of the 15 content objects exactly one may be visible; for level 2 and bus 3 that is
            // contentShown(1, 2).
            for (int b = 0; b < kBuses; ++b)
                EXPECT_EQ(contentShown(l, b), l == c.level - 1 && b == c.bus - 1);
        }
        EXPECT_TRUE(rig->enabled());
        EXPECT_EQ(rig->target, &mgr->activeCar->transform());
        if (c.mode == VehicleManager::TestMode) {
            // The default of 0 cannot pass for a written number, since the row expects 3 and 2.
            EXPECT_EQ(store().getInt(game::keys::kCurrentLevel, 0), c.testLevel);
            EXPECT_EQ(store().getInt(game::keys::kSelectedBus, 0), c.testBus);
        }
        // Every bus without the controls stands braked.
        for (int b = 0; b < kBuses; ++b) {
            if (b == c.bus - 1) continue;
            EXPECT_FLOAT_EQ(buses[size_t(b)]->brakeInput(), 1.0f);
        }
    }
}

TEST_F(LevelSetup, KeysMoveTheControlsAndWrapAtBothEnds) {
    build();
    ASSERT_EQ(mgr->currentVehicleIndex(), 0);
    // Each key is held for one frame and then released, so one press moves the controls by one
    // bus: 0 to 4 with PageUp, back to 0 with PageDown, then to 1 with Tab.
    press(engine::Key::PageUp);
    step();
    release(engine::Key::PageUp);
    EXPECT_EQ(mgr->currentVehicleIndex(), kBuses - 1) << "previous from the first is the last";
    EXPECT_EQ(shared->target, buses.back());
    EXPECT_FLOAT_EQ(buses[0]->brakeInput(), 1.0f) << "the bus left behind is braked";
    press(engine::Key::PageDown);
    step();
    release(engine::Key::PageDown);
    EXPECT_EQ(mgr->currentVehicleIndex(), 0) << "next from the last is the first";
    press(engine::Key::Tab);
    step();
    release(engine::Key::Tab);
    EXPECT_EQ(mgr->currentVehicleIndex(), 1);
    EXPECT_EQ(rig->target, &buses[1]->gameObject().transform()) << "the camera goes along";
    EXPECT_FALSE(contentShown(0, 1)) << "switching by key shows no other bus's content";

    mgr->SelectVehicle(kBuses);
    EXPECT_EQ(mgr->currentVehicleIndex(), 1) << "an index past the last bus changes nothing";
    // Unlike an index past the end, -1 is accepted and means no bus at all: the shared controls
    // are left without a target.
    mgr->SelectVehicle(-1);
    EXPECT_EQ(mgr->currentVehicleIndex(), -1);
    EXPECT_EQ(shared->target, nullptr);
}

// A bus whose object is switched off stands frozen where it was built: the keys pass it by,
// and with no other bus out they do nothing. The mirror and brake lights the controls switch
// are those of the bus that has them.
TEST_F(LevelSetup, KeysGoOnlyToBusesOutInTheSceneAndTakeTheirLampsAlong) {
    build();
    // The lamps are added after build(), when bus 0 already has the controls, so the level setup
    // cannot have found them; they have to be picked up on a later switch.
    auto lamps = [&](int b) {
        engine::Transform& root = buses[size_t(b)]->gameObject().transform();
        GameObject& mirror = scene().CreateGameObject("Mirror", &root);
        GameObject& lights = scene().CreateGameObject("BrakeLights", &root);
        mirror.SetActive(false);
        lights.SetActive(false);
        return std::pair{&mirror, &lights};
    };
    const auto [mirror0, lights0] = lamps(0);
    const auto [mirror2, lights2] = lamps(2);
    buses[1]->gameObject().SetActive(false);
    buses[3]->gameObject().SetActive(false);
    // The second step gives the release a frame of its own, so that two PageDown taps in a row
    // count as two presses.
    auto tap = [&](engine::Key k) {
        press(k);
        step();
        release(k);
        step();
    };
    struct Case {
        engine::Key key;
        int expected;
    };
    // Only buses 0, 2 and 4 are out, so Tab goes from 0 to 2, PageDown to 4 and then round to 0,
    // and PageUp back to 4 and 2. The walk ends on bus 2, whose lamps are checked next.
    const Case order[] = {{engine::Key::Tab, 2},
                          {engine::Key::PageDown, 4},
                          {engine::Key::PageDown, 0},
                          {engine::Key::PageUp, 4},
                          {engine::Key::PageUp, 2}};
    for (const Case& c : order) {
        tap(c.key);
        EXPECT_EQ(mgr->currentVehicleIndex(), c.expected);
        EXPECT_EQ(shared->target, buses[size_t(c.expected)]);
    }
    EXPECT_EQ(shared->mirror, mirror2);
    ASSERT_EQ(shared->brakelight.size(), 1u);
    EXPECT_EQ(shared->brakelight[0], lights2);
    shared->SetBrakeInput(1);
    EXPECT_TRUE(lights2->activeSelf());
    EXPECT_FALSE(lights0->activeSelf()) << "the bus left behind keeps its lamps off";
    shared->ReverseButtonClicked();
    EXPECT_TRUE(mirror2->activeSelf());
    EXPECT_FALSE(mirror0->activeSelf());

    // Now bus 2 is the only one left, so the search for a neighbour must come to an end without
    // finding one, in both directions.
    for (int b : {0, 4}) buses[size_t(b)]->gameObject().SetActive(false);
    for (engine::Key k : {engine::Key::Tab, engine::Key::PageDown, engine::Key::PageUp}) {
        tap(k);
        EXPECT_EQ(mgr->currentVehicleIndex(), 2) << "no other bus out: the keys do nothing";
        EXPECT_EQ(shared->target, buses[2]);
    }
}

TEST_F(LevelSetup, ViewConfigurationIsHandedToTheRigOnlyWhenTheBusHasOne) {
    build();
    // These values are set by hand so that any write by the manager would show when a bus without
    // a view configuration is selected.
    rig->distance = 7.0f;
    rig->height = 2.0f;
    mgr->SelectVehicle(2);  // no view configuration
    EXPECT_EQ(rig->target, &buses[2]->gameObject().transform());
    EXPECT_FLOAT_EQ(rig->distance, 7.0f);
    EXPECT_FLOAT_EQ(rig->height, 2.0f);

    auto& view = buses[3]->gameObject().AddComponent<engine::VehicleViewConfig>();
    GameObject& look = scene().CreateGameObject("LookAt", &buses[3]->gameObject().transform());
    view.lookAtPoint = &look.transform();
    // The one viewDistance feeds two rig values: both distance and orbitDistance become 12, while
    // viewMinDistance only sets the lower orbit limit of 6.
    view.viewDistance = 12.0f;
    view.viewHeight = 4.0f;
    view.viewMinDistance = 6.0f;
    mgr->SelectVehicle(3);
    EXPECT_EQ(rig->target, &look.transform());
    EXPECT_FLOAT_EQ(rig->distance, 12.0f);
    EXPECT_FLOAT_EQ(rig->height, 4.0f);
    EXPECT_FLOAT_EQ(rig->orbitDistance, 12.0f);
    EXPECT_FLOAT_EQ(rig->orbitMinDistance, 6.0f);
}

TEST_F(LevelSetup, CameraButtonCyclesViewsAndClicksEveryTime) {
    build();
    using M = VehicleCameraRig::Mode;
    rig->mode = M::SmoothFollow;
    // The cycle returns from Orbit to SmoothFollow and skips FixedView3; the fifth entry proves
    // that it starts over.
    const M expected[] = {M::FixedView1, M::FixedView2, M::Orbit, M::SmoothFollow, M::FixedView1};
    for (M m : expected) {
        // Stopping the sound first means that isPlaying() can only be true because of this very
        // click.
        clickSource->Stop();
        mgr->cameraClicked();
        EXPECT_EQ(rig->mode, m);
        EXPECT_TRUE(clickSource->isPlaying());
    }
    rig->mode = M::FixedView3;
    mgr->cameraClicked();
    EXPECT_EQ(rig->mode, M::SmoothFollow) << "fixed view 3 is only ever left";
}

TEST_F(LevelSetup, OwnAndSharedControlsAreSwitchedByTheTable) {
    struct Case {
        bool own, shared, override_;
        bool ownOn, sharedOn, sharedTargets;
    };
    // With both sets of controls present, the override flag decides which one runs. With only one
    // set present the flag has no say: own controls stay on although it is true, and shared ones
    // drive although it is false.
    const Case cases[] = {
        {true, true, true, false, true, true},
        {true, true, false, true, false, false},
        {true, false, true, true, false, false},
        {false, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << c.shared << c.override_);
        levels.clear();
        buses.clear();
        build();
        game::VehicleStandardInput* own =
            c.own ? &buses[1]->gameObject().AddComponent<game::VehicleStandardInput>() : nullptr;
        if (!c.shared) {
            // The destroyed component needs a frame to go, and only then is OnEnable() called by
            // hand; otherwise the manager could still hold on to the old shared controls.
            scene().Destroy(*shared);
            step();
            mgr->OnEnable();  // looks its shared components up again
        }
        // The flag is set before SelectVehicle(), since the switch to bus 1 is where the table is
        // expected to take effect.
        mgr->overrideVehicleComponents = c.override_;
        mgr->SelectVehicle(1);
        if (own) {
            EXPECT_EQ(own->enabled(), c.ownOn);
        }
        // After the row that destroys the shared controls, the pointer still holds the old
        // address, so it must not be followed there.
        if (c.shared) {
            EXPECT_EQ(shared->enabled(), c.sharedOn);
            EXPECT_EQ(shared->target == buses[1], c.sharedTargets);
        }
    }
}

}  // namespace
