#pragma once
// The scene objects of one career level, made from its layout and terrain. The light part
// (trigger volumes, stops and their figures) exists from the start so the level's logic can
// find it by name; the heavy part (ground meshes, water, bridges, railway, scenery, props) is
// built by LevelWorld the first time the level is switched on.
//
// Object tree under "Level<N>" (authored inactive):
//   [0] "World"     LevelWorld; once active: "Terrain" (one TerrainCollider for the whole
//                   field, children "Chunk <cx>,<cz>" with a MeshRenderer each; chunks away
//                   from road, river and railway are drawn coarser; each chunk has two
//                   coarser levels of detail for far away), "Water" ("River"),
//                   "Bridges" ("Bridge<i>": BoxCollider deck, railings), "Railway" ("Rails",
//                   "Sleepers", "Crossing" with "Barrier1"/"Barrier2" whose "Arm" pivots,
//                   "Train" parked down the line facing the crossing), "Scenery" (shared
//                   meshes and materials; tree trunks carry static BoxColliders),
//                   "Props" (each: BoxCollider on an object tagged as authored, a kinematic
//                   RigidBody when it falls once hit), "Details" (direction signs,
//                   "FinishArch"), "RoadMarkers" (posts along both road edges),
//                   "HazardBoards" (beside the road where it passes a fail zone).
//   [1] "Zones"     trigger boxes standing on the ground: "FinishZone", "FailZone<i>"
//                   (tag FailDelayed / FailImmediate / FailImmediateFollow / FailOffer), every
//                   power zone "powerCollider", every camera zone "cameraCollider",
//                   "Checkpoint<i>", "TrainTrigger" when there is a railway.
//   [2] "PerBus"    "Bus1".."Bus5", all inactive. Each holds its bus's stops in driving order,
//                   then "FinalStop". Only the first of them is active: the stop logic switches
//                   on the next one. A stop's children:
//                     [0] "Marker"     painted bay on the road (hidden once parked)
//                         "StopArea"   BoxCollider trigger of the stop area
//                         "Shelter"    shelter at the authored pose
//                         "Characters" "Passenger1".."Passenger3", standing at their spawn
//                                      points facing the road, tagged "passengers", each with
//                                      a trigger BoxCollider, a disabled PathMover along its
//                                      authored walk and an Animator with bool "walk". The
//                                      final stop's group is inactive until its doors open.

#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "rules/level_layout.h"
#include "scenes/environment_look.h"
#include "world/terrain.h"

namespace engine {
class TerrainCollider;
}  // namespace engine

namespace game {

/// Where and how the bus starts a level.
struct SpawnPose {
    engine::Vec3 position{0, 0, 0};     ///< on the road surface, metres
    engine::Quat rotation{1, 0, 0, 0};  ///< the spawn heading about +Y
};

/// Builds the heavy content of a level once, when the level is first switched on.
class LevelWorld final : public engine::Component {
public:
    LevelWorld(LevelLayout layout, std::shared_ptr<const TerrainData> terrain);

    /// Trees, rocks and fence sections kept, nearest the route first (default 1500 instances).
    int maxSceneryInstances = 1500;
    int chunkCells = 32;     ///< terrain cells along each side of a render chunk
    int terrainFarStep = 4;  ///< samples per render-mesh cell in chunks off the road; 1: all
    /// Metres from the camera (before the quality's scale) where a chunk turns coarser, twice:
    /// road chunks to every 2nd and 4th sample, the rest to every 8th and 16th; 0: no further.
    std::array<float, 2> terrainLodFromM{120.0f, 240.0f};
    float sleeperSpacingM = 1.2f;  ///< distance between railway sleepers, metres
    /// The environment the level is drawn in: ground, trees and stones (set before it is built).
    EnvironmentLook look;

    /// The ground's one material (none before it is built, or headless) and the trees' leaf
    /// materials: what the weather lays snow or rain on.
    const engine::MaterialPtr& groundMaterial() const { return ground_; }
    const std::vector<engine::MaterialPtr>& leafMaterials() const { return leaves_; }

    /// True once the content has been made.
    bool built() const { return built_; }
    const LevelLayout& layout() const { return layout_; }
    const TerrainData& terrain() const { return *terrain_; }

    void OnEnable() override;

private:
    void build();
    LevelLayout layout_;
    std::shared_ptr<const TerrainData> terrain_;
    bool built_ = false;
    engine::MaterialPtr ground_;
    std::vector<engine::MaterialPtr> leaves_;
};

/// The bare tree of "Level<N>" (inactive): empty World and Zones, and PerBus with its five
/// inactive per-bus children. A level a scene never shows needs no more than this.
engine::GameObject& buildLevelOutline(engine::Scene& scene, int levelNumber);

/// Creates "Level<N>" (inactive) with its World, Zones and PerBus children; see the tree above.
/// The world is drawn in the environment `look`.
engine::GameObject& buildLevelRoot(engine::Scene& scene, const LevelLayout& layout,
                                   std::shared_ptr<const TerrainData> terrain,
                                   const EnvironmentLook& look = {});

/// Gives `object` (at the world's origin) the terrain's ground as a collider, sharing its
/// height grid.
engine::TerrainCollider& addTerrainCollider(engine::GameObject& object,
                                            std::shared_ptr<const TerrainData> terrain);
/// The same for a terrain held elsewhere: the collider keeps a copy.
engine::TerrainCollider& addTerrainCollider(engine::GameObject& object, const TerrainData& terrain);

/// The bus's start: the layout's spawn point on the road surface, turned to its heading.
SpawnPose levelSpawnPose(const LevelLayout& layout, const TerrainData& terrain);

/// The route's points at road-surface height (bridge decks included), for the autopilot.
std::vector<engine::Vec3> routePoints3d(const LevelLayout& layout, const TerrainData& terrain);

}  // namespace game
