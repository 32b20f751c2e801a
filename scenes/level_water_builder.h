#pragma once
// A level's river, drawn as a strip on the water's surface, and the bridge decks that carry
// the road over it.

#include "engine/core/scene.h"
#include "rules/level_layout.h"
#include "scenes/level_build_kit.h"
#include "scenes/level_palette.h"
#include "world/terrain.h"

namespace game::level_build {

/// "Water" with its "River" under `world`, when the level has a river.
void buildWater(engine::Scene& s, engine::GameObject& world, const LevelLayout& layout,
                const TerrainData& terrain, const WorldPalette& paint);

/// "Bridges" under `world`, one "Bridge<i>" per deck of the terrain: a "Deck" with its box
/// collider at the road's height and a "Railing" either side.
void buildBridges(engine::Scene& s, engine::GameObject& world, const TerrainData& terrain,
                  const WorldPalette& paint, BoxMeshes& boxes);

}  // namespace game::level_build
