/*
 * Puts a level together in two stages that read the same terrain data. buildLevelRoot first makes
 * the inactive object tree and fills its zones and bus stops. LevelWorld keeps the layout and a
 * share of the terrain until OnEnable, then builds the drawn surroundings under its own object.
 * The remaining functions turn terrain into a collider and layout points into poses on the road
 * surface.
 */
#include "scenes/level_world.h"

#include <string>
#include <utility>

#include "engine/physics/terrain_collider.h"
#include "scenes/level_build_kit.h"
#include "scenes/level_palette.h"
#include "scenes/level_props_builder.h"
#include "scenes/level_railway_builder.h"
#include "scenes/level_scenery_builder.h"
#include "scenes/level_stops_builder.h"
#include "scenes/level_terrain_builder.h"
#include "scenes/level_water_builder.h"
#include "scenes/level_zones_builder.h"
#include "scenes/road_markers.h"

namespace game {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
namespace lb = level_build;

LevelWorld::LevelWorld(LevelLayout layout, std::shared_ptr<const TerrainData> terrain)
    : layout_(std::move(layout)), terrain_(std::move(terrain)) {}

void LevelWorld::OnEnable() {
    // With a null terrain built_ stays false, so built() goes on reporting that nothing was made.
    if (built_ || !terrain_) return;
    // Set ahead of the work, so an OnEnable arriving during build() cannot make everything twice.
    built_ = true;
    build();
}

void LevelWorld::build() {
    Scene& s = scene();
    GameObject& world = gameObject();
    const TerrainData& t = *terrain_;
    const lb::WorldPalette paint(look);
    lb::BoxMeshes boxes;
    const lb::SceneryMeshes sceneryMeshes(look.trees);
    // Null when headless, while the builders below still run.
    ground_ = lb::buildTerrain(s, world, terrain_, layout_.features.railway,
                               {chunkCells, terrainFarStep, terrainLodFromM}, look);
    leaves_ = {paint.leavesDark, paint.leavesLight};
    lb::buildWater(s, world, layout_, t, paint);
    lb::buildBridges(s, world, t, paint, boxes);
    lb::buildRailway(s, world, layout_, t, paint, sleeperSpacingM);
    lb::buildScenery(s, world, layout_, t, paint, sceneryMeshes, maxSceneryInstances);
    lb::buildProps(s, world, layout_, t, paint, boxes);
    lb::buildDetails(s, world, layout_, t, paint, boxes);
    buildRoadMarkers(s, world, layout_, t);
    buildHazardBoards(s, world, layout_, t);
}

GameObject& buildLevelOutline(Scene& s, int levelNumber) {
    GameObject& level = s.CreateGameObject("Level" + std::to_string(levelNumber));
    level.SetActive(false);
    lb::child(s, "World", level);
    lb::child(s, "Zones", level);
    GameObject& perBus = lb::child(s, "PerBus", level);
    // buildBusStops finds these by child index, not by name: index 0 is "Bus1", so the order must
    // hold.
    for (int b = 0; b < kBusCount; ++b)
        lb::child(s, "Bus" + std::to_string(b + 1), perBus).SetActive(false);
    return level;
}

GameObject& buildLevelRoot(Scene& s, const LevelLayout& L,
                           std::shared_ptr<const TerrainData> terrain,
                           const EnvironmentLook& environment) {
    GameObject& level = buildLevelOutline(s, L.level);
    const TerrainData& t = *terrain;
    // Indices follow the creation order in buildLevelOutline: 0 World, 1 Zones, 2 PerBus.
    // Reordering there would hang content under the wrong parent.
    auto part = [&](int i) -> GameObject& { return level.transform().GetChild(i)->gameObject(); };

    GameObject& world = part(0);
    // The level is still inactive, so the look is in place before OnEnable builds with it.
    world.AddComponent<LevelWorld>(L, terrain).look = environment;

    const lb::RoutePalette paint;
    lb::buildLevelZones(s, part(1), L, t, paint);
    lb::buildBusStops(s, part(2), L, terrain, paint);
    return level;
}

engine::TerrainCollider& addTerrainCollider(GameObject& object,
                                            std::shared_ptr<const TerrainData> terrain) {
    // The pointer made below addresses only the grid but shares ownership of the whole
    // TerrainData, keeping it alive as long as the collider. The terrain must not be null.
    auto& collider = object.AddComponent<engine::TerrainCollider>();
    // The collider shares the terrain's own grid: the heights are held once.
    collider.grid = std::shared_ptr<const engine::HeightGrid>(terrain, &terrain->grid);
    return collider;
}

// Copies the whole terrain, so later changes to the caller's object do not reach the collider.
engine::TerrainCollider& addTerrainCollider(GameObject& object, const TerrainData& t) {
    return addTerrainCollider(object, std::make_shared<const TerrainData>(t));
}

SpawnPose levelSpawnPose(const LevelLayout& L, const TerrainData& t) {
    return {lb::surfacePoint(t, L.spawn.position), lb::headingRotation(L.spawn.headingDeg)};
}

// One point per route point, in the same order; an empty route gives an empty list.
std::vector<Vec3> routePoints3d(const LevelLayout& L, const TerrainData& t) {
    std::vector<Vec3> out;
    out.reserve(L.route.size());
    for (Vec2 p : L.route) out.push_back(lb::surfacePoint(t, p));
    return out;
}

}  // namespace game
