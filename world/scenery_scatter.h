#pragma once
// Expands a level's scenery rules and forests into placed instances (trees, rocks, fence
// posts) standing on its terrain. Seeded per rule, so the same level always looks the same;
// nothing lands on the road, its shoulders or in water.

#include <string>
#include <vector>

#include "rules/level_layout.h"
#include "world/terrain.h"

namespace game {

struct SceneryInstance {
    std::string type;                ///< the rule's type ("tree", "rock", "fence", ...)
    engine::Vec3 position{0, 0, 0};  ///< on the ground, metres
    float headingDeg = 0;            ///< degrees
    float scale = 1;                 ///< uniform scale
};

/// Every instance of every rule of `layout`, then its forests, in rule order.
std::vector<SceneryInstance> scatterScenery(const LevelLayout& layout, const TerrainData& terrain);

}  // namespace game
