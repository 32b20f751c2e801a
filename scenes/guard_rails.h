#pragma once
// Guard rails along the edges of drops beside a level's road (world/drop_edges.h says where):
// grey posts with a steel rail between neighbouring posts. They carry no collider: they mark
// the edge and the bus brushes past them.

#include "engine/core/scene.h"
#include "rules/level_layout.h"
#include "world/terrain.h"

namespace engine {
class GameObject;
}

namespace game {

/// "GuardRails" under `world`: one "GuardRail" object per post, with its post and, towards the
/// next post of the same run, its rail. Nothing is made in a headless run: only ever drawn.
engine::GameObject& buildGuardRails(engine::Scene& s, engine::GameObject& world,
                                    const LevelLayout& layout, const TerrainData& terrain);

}  // namespace game
