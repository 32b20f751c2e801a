#pragma once
// A level's railway: rails and sleepers along the line, the level crossing's barriers, and the
// train that waits down the line until the bus sets it off.

#include "engine/core/scene.h"
#include "rules/level_layout.h"
#include "scenes/level_palette.h"
#include "world/terrain.h"

namespace game::level_build {

/// "Railway" under `world`, when the level has one: "Rails" and "Sleepers" in runs of about
/// 100 m, "Crossing" with "Barrier1" and "Barrier2", and the "Train" parked facing the
/// crossing, its run and rumble wired to the level's "TrainTrigger" zone.
void buildRailway(engine::Scene& s, engine::GameObject& world, const LevelLayout& layout,
                  const TerrainData& terrain, const WorldPalette& paint, float sleeperSpacingM);

}  // namespace game::level_build
