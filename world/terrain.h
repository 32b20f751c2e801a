#pragma once
// The ground a level is driven on: one heightfield per level, covering that level's route and
// features with a margin (levels are separate scenes, so they never share ground). Smooth hills
// come from seeded value noise; the route's corridor is then carved so the road is drivable:
// flat across, its climb limited to the level's steepest grade, banks blended into the hills.
// A river gets a channel with a shallow ford where the road crosses it, or a flat deck height
// when the level bridges it; a railway gets a level bed; mud patches become a mask.
//
// The same layout always gives the same heights (hash() pins that). The heights are one
// engine height grid (sample (ix, iz) at grid.origin + (ix, iz) * grid.cellSize, origin at
// height 0); the masks and the water level are per-sample fields of the same size, row-major.
// Neither side exceeds kMaxTerrainSamples, so physics and rendering take the grid as it is.

#include <cstdint>
#include <vector>

#include "engine/core/height_grid.h"
#include "engine/core/math.h"
#include "rules/level_layout.h"

namespace game {

inline constexpr int kMaxTerrainSamples = 1025;

enum class SurfaceType : std::uint8_t { Grass, Dirt, Road, Mud, Water };

/// A bridge deck over the river: its centre line from bank to bank, at deck-top height.
struct BridgeDeck {
    engine::Vec3 start{0, 0, 0};  ///< metres
    engine::Vec3 end{0, 0, 0};    ///< metres
    float widthM = 8;             ///< metres
};

struct TerrainData {
    engine::HeightGrid grid;  ///< ground height per sample, metres
    std::vector<float>
        waterLevelM;  ///< water surface per sample; equals the ground where dry, metres
    std::vector<std::uint8_t> roadMask;  ///< 255 on the road, fading to 0 across the shoulder
    std::vector<std::uint8_t> mudMask;   ///< 255 in mud, fading to 0 at a patch's edge
    std::vector<float>
        roadProfileM;        ///< road surface height every profileStepM along the route, metres
    float profileStepM = 1;  ///< metres between roadProfileM entries
    std::vector<BridgeDeck> bridges;

    float heightAt(float x, float z) const;  ///< bilinear, clamped to the field's edge
    /// What a wheel stands on: a bridge deck where there is one, else the ground; metres.
    float surfaceHeightAt(float x, float z) const;
    engine::Vec3 normalAt(float x, float z) const;  ///< unit, pointing up
    engine::Vec3 groundPoint(engine::Vec2 xz) const { return {xz.x, heightAt(xz.x, xz.y), xz.y}; }
    float waterDepthAt(float x, float z) const;  ///< metres of water over the ground, 0 where dry
    float roadWeightAt(float x, float z) const;  ///< 0..1
    float mudWeightAt(float x, float z) const;   ///< 0..1
    SurfaceType surfaceAt(float x, float z) const;
    /// Road surface height `distanceM` along the route (what the carving aimed at), metres.
    float roadHeightAtDistance(float distanceM) const;
    engine::Vec2 extent() const { return grid.extent(); }
    /// (x, z) of the first sample, metres.
    engine::Vec2 originXZ() const { return {grid.origin.x, grid.origin.z}; }
    /// Fingerprint of heights and masks: equal layouts give equal hashes.
    std::uint64_t hash() const;
};

/// Height of the uncarved hills at (x, z), metres.
float naturalHeight(const TerrainParams& params, float x, float z);

/// Builds the level's ground: hills, river channel, railway bed, road corridor and masks.
TerrainData generateLevelTerrain(const LevelLayout& layout);

}  // namespace game
