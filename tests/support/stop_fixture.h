#pragma once
// Bus stops as the level builds and wires them, on flat ground with the real buses: a straight
// road with two stops and a final stop for every bus, bus 1 on it, the HUD's cash text and the
// stops' wiring, as the gameplay scene makes them.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "rules/level_layout.h"
#include "scenes/bus_prefab.h"
#include "tests/support/headless_engine.h"
#include "world/terrain.h"

namespace testing_support {

/// A stop on the road's right at `z`: its bay, shelter, view, passengers' walks and warehouse.
game::StopLayout stopAt(const std::string& name, float z);

/// A straight, flat road with "Stop A", "Stop B" and the final stop "Terminus" for every bus.
game::LevelLayout flatLayout();

class Stops : public HeadlessEngine {
protected:
    void SetUp() override;

    /// The level the scene is built from: flatLayout() unless a test says otherwise.
    virtual game::LevelLayout makeLayout() { return flatLayout(); }
    virtual game::TerrainData makeTerrain(const game::LevelLayout& L) {
        return game::generateLevelTerrain(L);
    }
    engine::GameObject& bus() { return *buses_[0].root; }
    engine::GameObject* find(const std::string& path) { return scene().Find(path); }
    /// A stop of bus 1 by its name.
    engine::GameObject& stop(const char* name);
    /// A HUD piece, shown or not.
    engine::GameObject& hud(const std::string& path);
    engine::Image& gauge() { return *hud("ParkingGauge").GetComponent<engine::Image>(); }
    /// Stands the bus (frozen until its engine starts) on the road at `z`, turned by
    /// `headingDeg`.
    void putBus(float x, float z, float headingDeg = 0);
    /// Events of that name recorded so far.
    int count(const std::string& event);
    /// Seat `i` of a row ("Sitting1", "Sitting2") of bus 1.
    engine::GameObject& seat(const char* row, int i);

    game::LevelLayout layout_;
    std::shared_ptr<game::TerrainData> terrain_;
    engine::GameObject* level_ = nullptr;
    std::vector<game::BusParts> buses_;
    engine::Text* cash_ = nullptr;
    engine::GameObject* canvas_ = nullptr;
};

}  // namespace testing_support
