#pragma once
// What stands along a level's road besides its scenery: the props the bus can knock over or
// smash, the direction signs and the finish arch.

#include "engine/core/scene.h"
#include "rules/level_layout.h"
#include "scenes/level_build_kit.h"
#include "scenes/level_palette.h"
#include "world/terrain.h"

namespace game::level_build {

/// "Props" under `world`, when the level has any: each on an object tagged as authored with
/// its box collider, a kinematic body when it falls once hit, and a stack of crates that
/// bursts apart when it breaks.
void buildProps(engine::Scene& s, engine::GameObject& world, const LevelLayout& layout,
                const TerrainData& terrain, const WorldPalette& paint, BoxMeshes& boxes);

/// "Details" under `world`: a "DirectionSign" every 400 m on the right verge and the
/// "FinishArch" over the finish with its rolling banner.
void buildDetails(engine::Scene& s, engine::GameObject& world, const LevelLayout& layout,
                  const TerrainData& terrain, const WorldPalette& paint, BoxMeshes& boxes);

}  // namespace game::level_build
