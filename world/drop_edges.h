#pragma once
// Where the road runs along the top of a drop: the ground just past a shoulder's outer edge
// lies well below the road. Guard rails stand there, so the edge a bus must keep off reads as
// one from the driving seat.

#include <vector>

#include "engine/core/math.h"
#include "rules/level_layout.h"
#include "world/terrain.h"

namespace game {

struct DropEdgeRules {
    float stepM = 6;        ///< metres between posts along the route
    float outsideM = 0.4f;  ///< posts stand this far past the shoulder's outer edge
    float lookM = 10;       ///< the ground is judged this far past the posts
    float dropM = 3;        ///< at least this far below the road there, metres
};

/// One post of a rail: where it stands on the ground, and which side of the road.
struct DropEdgePost {
    engine::Vec3 position{0, 0, 0};  ///< metres, on the ground
    float alongM = 0;                ///< where along the route
    int side = 1;                    ///< 1 right, -1 left
};

/// The posts along every drop, each side of the road in driving order. Never on another
/// stretch of road (a hairpin's other leg), in water or where a bridge deck carries the road.
std::vector<DropEdgePost> dropEdgePosts(const LevelLayout& layout, const TerrainData& terrain,
                                        const DropEdgeRules& rules = {});

}  // namespace game
