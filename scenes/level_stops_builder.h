#pragma once
// The stops of a level's five buses: each stop's bay, trigger, shelter, parking camera and the
// passengers who walk to the bus, the final stop where they step off, and its warehouse.

#include <memory>

#include "engine/core/scene.h"
#include "rules/level_layout.h"
#include "scenes/level_palette.h"
#include "world/terrain.h"

namespace game::level_build {

/// Under each "Bus<N>" child of `perBus` that the layout gives stops to: its stops in driving
/// order, then "FinalStop" and its "warehouse". Each stop switches on the next; only the first
/// is active.
void buildBusStops(engine::Scene& s, engine::GameObject& perBus, const LevelLayout& layout,
                   const std::shared_ptr<const TerrainData>& terrain, const RoutePalette& paint);

}  // namespace game::level_build
