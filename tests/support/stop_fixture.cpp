/*
 * Describes a small flat level as data, then builds it as a live scene for tests of the stops.
 * stopAt places everything relative to one z, flatLayout strings three such stops along a straight
 * route, and SetUp turns the layout into terrain, level, buses and HUD before wiring them. The
 * helpers after SetUp work through the members it fills, so they need it to have run.
 */
#include "tests/support/stop_fixture.h"

#include "engine/core/event_log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "rules/game_constants.h"
#include "scenes/gameplay_hud.h"
#include "scenes/level_world.h"
#include "scenes/stop_wiring.h"
#include "tests/support/shipped_content.h"
#include "world/setting_script.h"

namespace testing_support {

using namespace game;
using engine::GameObject;

StopLayout stopAt(const std::string& name, float z) {
    StopLayout s;
    s.name = name;
    s.area.centre = {1.8f, z};
    s.area.size = {3.6f, 4, 14};
    s.shelter = {{8, z}, -90};
    s.camera = {{10, z - 9}, 4.5f};
    for (int i = 0; i < kPassengersPerStop; ++i) {
        PassengerPath p;
        p.spawn = {6.5f, z - 1 + float(i)};
        p.walk = {{4.5f, z + 1}, {3.4f, z + 3}};
        s.passengers.push_back(p);
        // The list above already holds its own copy, so this moves the second group only. For a
        // stop at z 80 the first passengers spawn at (6.5, 79) and (7.7, 79), and both walk to
        // (4.5, 81), then (3.4, 83).
        p.spawn.x += 1.2f;
        s.passengers1.push_back(p);
    }
    s.warehouse = {{22, z}, -90};
    return s;
}

LevelLayout flatLayout() {
    LevelLayout L;
    L.level = 1;
    L.route = {{0, 0}, {0, 150}, {0, 300}};
    L.spawn = {{0, 10}, 0};
    L.terrain.marginM = 30;
    L.terrain.hillHeightM = 0;
    for (int b = 0; b < kBusCount; ++b) {
        BusContent c;
        c.stops = {stopAt("Stop A", 80), stopAt("Stop B", 160)};
        // The walks set below are absolute, at z 242 and 244, so they must be changed along with
        // this 240.
        c.finalStop = stopAt("Terminus", 240);
        // The final stop's figures walk away from the bus.
        for (PassengerPath& p : c.finalStop.passengers) p.walk = {{7, 242}, {12, 244}};
        L.buses.push_back(c);
    }
    L.finish = {{0, 290}, {12, 6, 6}, 0};
    return L;
}

void Stops::SetUp() {
    store().setInt(keys::kSelectedBus, 1);
    layout_ = makeLayout();
    terrain_ = std::make_shared<TerrainData>(generateLevelTerrain(layout_));
    loadScene("Stops", [this](engine::Scene& s) {
        addTerrainCollider(s.CreateGameObject("Terrain"), *terrain_);
        GameObject& cam = s.CreateGameObject("Main Camera");
        cam.setTag("MainCamera");
        cam.AddComponent<engine::Camera>();
        level_ = &buildLevelRoot(s, layout_, terrain_);
        for (int b = 1; b <= kBusCount; ++b) {
            buses_.push_back(buildGameplayBus(s, shippedBus(b)));
            // Every bus is built and handed to the wiring, but only bus 1, at buses_[0], starts
            // active.
            buses_.back().root->SetActive(b == 1);
        }
        GameplayHud hud;
        hud.canvas = &engine::ui::makeCanvas(s, "HUD");
        hud.cashText = &engine::ui::makeText(*hud.canvas, "XPText", {}, "0");
        // The hud struct dies with this lambda, so the fixture keeps its own pointers to the
        // pieces tests read.
        cash_ = hud.cashText;
        canvas_ = &hud.canvas->gameObject();
        s.CreateGameObject("Environment").AddComponent<SettingScript>();
        wireStops(s, hud, buses_, *level_);
        // The level and its Bus1 branch are switched on only after wireStops has run, and the
        // first step follows once the scene is complete.
        level_->SetActive(true);
        level_->transform().Find("PerBus/Bus1")->gameObject().SetActive(true);
    });
    step();
}

GameObject& Stops::stop(const char* name) {
    return level_->transform().Find(std::string("PerBus/Bus1/") + name)->gameObject();
}

GameObject& Stops::hud(const std::string& path) {
    return canvas_->transform().Find(path)->gameObject();
}

void Stops::putBus(float x, float z, float headingDeg) {
    bus().transform().setPositionAndRotation({x, terrain_->surfaceHeightAt(x, z), z},
                                             engine::quatFromEulerDeg({0, headingDeg, 0}));
}

int Stops::count(const std::string& event) {
    int n = 0;
    for (auto& e : eng().events().recorded()) n += e["event"] == event;
    return n;
}

GameObject& Stops::seat(const char* row, int i) {
    // This looks up the vehicle by its scene path, not the level's PerBus/Bus1 branch that stop()
    // searches.
    return find(std::string("Bus1/") + row)->transform().GetChild(i)->gameObject();
}

}  // namespace testing_support
