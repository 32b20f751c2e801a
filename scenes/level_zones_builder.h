#pragma once
// The trigger volumes of a level, each standing on the ground: the finish, the fail zones
// tagged by kind, the power and camera zones, the checkpoint gates and the train's trigger.
// Their behaviour is added once the bus is known (attachLevelZones, scenes/level_zones.h).

#include "engine/core/scene.h"
#include "rules/level_layout.h"
#include "scenes/level_palette.h"
#include "world/terrain.h"

namespace game::level_build {

/// Fills `zones`: "FinishZone", "FailZone<i>" (tagged FailDelayed, FailImmediate,
/// FailImmediateFollow or FailOffer), "powerCollider" and "cameraCollider" for each such zone,
/// "Checkpoint<i>" gates with their flagged "Marker", and "TrainTrigger" when there is a
/// railway.
void buildLevelZones(engine::Scene& s, engine::GameObject& zones, const LevelLayout& layout,
                     const TerrainData& terrain, const RoutePalette& paint);

}  // namespace game::level_build
