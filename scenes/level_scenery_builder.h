#pragma once
// The scenery along a level's route: trees in the environment's shape, fence sections and
// rocks, nearest the road first, sharing a handful of meshes.

#include <vector>

#include "engine/core/scene.h"
#include "engine/render/mesh.h"
#include "rules/level_layout.h"
#include "scenes/environment_look.h"
#include "scenes/level_palette.h"
#include "world/terrain.h"

namespace game::level_build {

/// The meshes every tree, fence section and rock shares, each only ever drawn.
struct SceneryMeshes {
    /// A tree's crown (over a trunk to 0.4 of its height, in a unit of its height) and a
    /// cheaper one for far away, in the environment's shape.
    engine::MeshPtr trunk, leaves, farLeaves;
    engine::MeshPtr fenceSection;
    std::vector<engine::MeshPtr> rocks;  ///< a few shapes, taken in turn

    explicit SceneryMeshes(TreeKind trees);

private:
    void buildCrowns(TreeKind kind);
};

/// "Scenery" under `world`: the level's scattered trees, fences and rocks, the nearest to the
/// route kept up to `maxInstances`; tree trunks carry static box colliders.
void buildScenery(engine::Scene& s, engine::GameObject& world, const LevelLayout& layout,
                  const TerrainData& terrain, const WorldPalette& paint,
                  const SceneryMeshes& meshes, int maxInstances);

}  // namespace game::level_build
