// The built-in driver on every level's real terrain: it presses the same controls a player does
// and must reach the route's end within the level's time, without a reset and without tipping;
// caught against a wall, it backs off and tries again.

#include "level/autopilot.h"

#include <cmath>

#include "cockpit/vehicle_standard_input.h"
#include "engine/core/event_log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/ui/button.h"
#include "rules/level_layout.h"
#include "scenes/level_world.h"
#include "tests/support/flat_ground.h"
#include "tests/support/headless_engine.h"
#include "vehicle/bus_rig.h"
#include "vehicle/vehicle_controller.h"
#include "world/terrain.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Puts one bus in a scene with colliders, lets the autopilot steer it through the player's control
// component, and steps the engine while watching the bus. The parameterised test drives each
// level's route on terrain generated from its layout; the other sets a wall across flat ground and
// follows the bus's position as it backs off. The order of setup matters: load a scene, fill
// `route`, then add the driver, which takes its start and heading from the first two points.
class AutopilotOnLevel : public testing_support::HeadlessEngine,
                         public ::testing::WithParamInterface<int> {
protected:
    // Terrain and bridge decks as colliders, one bus at the route's start facing along it.
    void build(const game::LevelLayout& layout, const game::TerrainData& terrain) {
        loadScene("Route", [](engine::Scene&) {});
        addBus(layout, terrain);
    }
    void addBus(const game::LevelLayout& layout, const game::TerrainData& terrain) {
        game::addTerrainCollider(scene().CreateGameObject("Terrain"), terrain);
        for (const game::BridgeDeck& d : terrain.bridges) {
            GameObject& deck = scene().CreateGameObject("Bridge");
            const Vec3 along = d.end - d.start;
            // The box is centred on its position, so half its 0.5 m thickness is taken off to put
            // the top at the deck's height. A level deck at 10 m gets a centre at 9.75 and spans
            // 9.5 to 10.
            deck.transform().setPosition((d.start + d.end) * 0.5f - Vec3(0, 0.25f, 0));
            // Turns the box's z axis along the bridge, which is why the size below has the width
            // in x and the length in z.
            deck.transform().setRotation(engine::lookRotation(along));
            deck.AddComponent<engine::BoxCollider>().size = {d.widthM, 0.5f, glm::length(along)};
        }
        // Route points are flat: their y is the world's z, and the height is read from the
        // terrain.
        for (const engine::Vec2& p : layout.route)
            route.push_back({p.x, terrain.surfaceHeightAt(p.x, p.y), p.y});
        addDriver();
    }
    /// One bus at the start of `route` facing along it, with the controls and the driver.
    void addDriver() {
        // Needs two route points that differ in x or z, as they give the heading.
        const Vec3 dir = route[1] - route[0];
        // The slope is left out of the heading so the bus starts level, and the 5 cm lift keeps it
        // from starting in the ground.
        GameObject& bus = engine::buildBusRig(scene(), route[0] + Vec3(0, 0.05f, 0),
                                              engine::lookRotation({dir.x, 0, dir.z}));
        vehicle = bus.GetComponent<engine::VehicleController>();
        GameObject& mgr = scene().CreateGameObject("Manager");
        controls = &mgr.AddComponent<game::VehicleStandardInput>();
        controls->target = vehicle;
        pilot = &mgr.AddComponent<game::Autopilot>();
        pilot->controls = controls;
        pilot->route = route;
    }
    std::vector<Vec3> route;
    // This pointer and the two after it stay null until addDriver() sets them. They point into the
    // loaded scene's objects, so loading another scene calls for addDriver() again.
    engine::VehicleController* vehicle = nullptr;
    game::VehicleStandardInput* controls = nullptr;
    game::Autopilot* pilot = nullptr;
};

TEST_P(AutopilotOnLevel, ReachesTheRouteEndWithinTheLevelTime) {
    const int level = GetParam();
    auto levels = game::loadAllLevels(std::string(SWITCHBACK_SOURCE_DIR) + "/assets/levels");
    ASSERT_TRUE(levels.ok()) << levels.error.message();
    // Levels count from 1 and the list from 0, so level 10 is entry 9.
    const game::LevelLayout& layout = (*levels.value)[size_t(level - 1)];
    const game::TerrainData terrain = game::generateLevelTerrain(layout);
    build(layout, terrain);

    const double limit = layout.timeLimitS;
    float minUp = 1.0f;
    while (!pilot->arrived() && eng().time().time < limit) {
        // Six frames at a time checks the bus ten times a second.
        step(6);
        // The height of the up vector is the cosine of the tilt: 1 when upright, 0.5 at 60
        // degrees. The smallest value is kept, and the drive fails as soon as it is 0.5 or less.
        minUp = std::min(minUp, vehicle->transform().up().y);
        ASSERT_GT(minUp, 0.5f) << "tipped at " << pilot->progress() << " m";
    }
    ASSERT_TRUE(pilot->arrived()) << "stuck at " << pilot->progress() << " of "
                                  << pilot->routeLength() << " m after " << eng().time().time
                                  << " s";
    RecordProperty("route_seconds", std::to_string(eng().time().time));
    std::printf("level %d: %.0f m in %.1f s (limit %.0f s)\n", level, double(pilot->routeLength()),
                eng().time().time, limit);
    int resets = 0;
    for (auto& e : eng().events().recorded()) resets += e["event"] == "reset";
    EXPECT_EQ(resets, 0);
}

// The end of the range is left out, so this runs levels 1 to 10.
INSTANTIATE_TEST_SUITE_P(Levels, AutopilotOnLevel, ::testing::Range(1, 11));

using AutopilotCaught = AutopilotOnLevel;

// Borrows the level fixture for its driver setup alone. A plain TEST_F has no parameter, so
// GetParam() must not be called here.
TEST_F(AutopilotCaught, BacksOffAWallAcrossTheRoadAndTriesAgain) {
    loadScene("Wall", [](engine::Scene&) {});
    testing_support::addFlatGround(scene());
    GameObject& wall = scene().CreateGameObject("Wall");
    // A centre at 1.5 m stands the 3 m high wall on the ground. Its near face is at z 29.5, and
    // the route runs on through it to z 200.
    wall.transform().setPosition({0, 1.5f, 30});
    wall.AddComponent<engine::BoxCollider>().size = {20, 3, 1};
    route = {{0, 0, 0}, {0, 0, 100}, {0, 0, 200}};
    addDriver();
    step(30);
    // Against the wall: the nose stops short of it.
    float nearest = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        step();
        nearest = std::max(nearest, vehicle->transform().position().z);
    }
    EXPECT_GT(nearest, 15.0f) << "never reached the wall";
    // Stuck there it reverses, then drives at the wall again.
    float backedTo = nearest, forwardAgain = 0;
    bool reversed = false;
    for (int i = 0; i < 60 * 15; ++i) {
        step();
        const float z = vehicle->transform().position().z;
        // Only a drop of more than a metre from the furthest point counts as reversing, so rocking
        // against the wall does not.
        if (z < nearest - 1.0f) reversed = true;
        backedTo = std::min(backedTo, z);
        // Measures the gain from the lowest z so far. If the bus backs from 24 to 20 and then
        // drives to 22, this is 2; while it is still reversing, the difference is 0.
        if (reversed) forwardAgain = std::max(forwardAgain, z - backedTo);
    }
    EXPECT_TRUE(reversed) << "sat against the wall";
    EXPECT_GT(forwardAgain, 1.0f) << "never drove on after backing off";
}

// The checkpoint offer stops the clock until it is answered: the driver, on its route, declines
// it as a tap on "no" would and drives on, instead of leaving the run frozen behind it.
TEST_F(AutopilotCaught, DeclinesTheCheckpointOfferAndDrivesOn) {
    loadScene("Offer", [](engine::Scene&) {});
    testing_support::addFlatGround(scene());
    route = {{0, 0, 0}, {0, 0, 100}, {0, 0, 200}};
    addDriver();
    GameObject& dialog = scene().CreateGameObject("OfferDialog");
    GameObject& no = scene().CreateGameObject("NoButton", &dialog.transform());
    auto& button = no.AddComponent<engine::Button>();
    int declined = 0;
    button.onClick.addListener([&] {
        ++declined;
        eng().time().timeScale = 1.0f;
        dialog.SetActive(false);
    });
    pilot->offerNo = &button;
    dialog.SetActive(false);
    step(60);
    const float before = vehicle->transform().position().z;
    // The bus enters the offer zone: the world stands still behind the dialog.
    eng().time().timeScale = 0.0f;
    dialog.SetActive(true);
    step(5);
    EXPECT_EQ(declined, 1);
    EXPECT_FALSE(dialog.activeSelf());
    step(60 * 10);
    EXPECT_GT(vehicle->transform().position().z, before + 5.0f) << "never drove on";
}

}  // namespace
