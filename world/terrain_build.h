#pragma once
// The inside of generateLevelTerrain, private to world/. Its work is spread by concern: the
// hills' value noise (terrain_noise.cpp), lines and profiles along the route, the river and
// the railway (terrain_lines.cpp), the relief beyond the road corridor (terrain_relief.cpp),
// the road's heights along the route (terrain_road.cpp), and the carving of the channel, the
// beds, the corridor, the cliffs and the mud into the field (terrain_carve.cpp);
// terrain.cpp calls them in order and answers the queries.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "rules/level_layout.h"
#include "world/terrain.h"

namespace game::terrain_build {

using engine::Vec2;

// ---------------------------------------------------------------------------------------------
// Noise

/// Seeded value noise in [-1, 1] at (x, z), in lattice cells; the same on every machine.
float valueNoise(float x, float z, std::uint32_t seed);

/// The samples of a field: `nx` x `nz`, `spacing` apart, the first at `origin` (x, z).
struct Grid {
    int nx = 0, nz = 0;
    float spacing = 1;
    Vec2 origin{0, 0};
    Vec2 at(int ix, int iz) const { return origin + Vec2(ix * spacing, iz * spacing); }
    size_t index(int ix, int iz) const { return static_cast<size_t>(iz) * nx + ix; }
};

/// naturalHeight at every sample of `g`, each exactly the height naturalHeight gives, for a
/// fraction of its cost.
void fillNaturalHeights(const TerrainParams& p, const Grid& g, std::vector<float>& heights);

// ---------------------------------------------------------------------------------------------
// Lines and profiles

inline float smoothstep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

/// Distance from p to segment ab, and the fraction along it of the closest point.
inline std::pair<float, float> segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return {glm::length(p - (a + ab * t)), t};
}

/// Linear lookup of a profile sampled every stepM.
inline float profileAt(const std::vector<float>& profile, float stepM, float d) {
    if (profile.empty()) return 0;
    const float f = std::clamp(d / stepM, 0.0f, static_cast<float>(profile.size() - 1));
    const size_t i = static_cast<size_t>(f);
    if (i + 1 >= profile.size()) return profile.back();
    const float t = f - static_cast<float>(i);
    return profile[i] + (profile[i + 1] - profile[i]) * t;
}

/// Where two polylines cross: distance along each, metres. First crossing only.
std::optional<std::pair<float, float>> firstCrossing(const std::vector<Vec2>& p,
                                                     const std::vector<Vec2>& q);

/// Points every stepM along a polyline (the last point included).
std::vector<Vec2> resample(const std::vector<Vec2>& pts, float stepM);

/// Box average over a window of `windowSamples` samples (shrinking at the ends).
std::vector<float> boxSmooth(const std::vector<float>& v, int windowSamples);

/// Per sample of a grid, the closest point of one polyline within a reach.
struct Nearest {
    std::vector<float> distance;  ///< metres, +inf beyond reach
    std::vector<float> along;     ///< distance along the polyline of the closest point, metres
};

Nearest nearestWithin(const Grid& g, const std::vector<Vec2>& pts, float reach);

/// A stretch of road whose height is fixed (ford, bridge deck, level crossing); the grade
/// limiter leaves it alone and ramps the road into it.
struct FixedSpan {
    float fromM, toM, heightM;
};

/// Road surface height along the route: the smoothed hills under it, pinned to the fixed
/// spans, then limited so no metre climbs or falls by more than `grade`.
std::vector<float> gradeProfile(std::vector<float> target, float stepM, float grade,
                                const std::vector<FixedSpan>& spans);

// ---------------------------------------------------------------------------------------------
// Relief

/// The relief beyond the road corridor, per sample of `g`: metres added to the hills, and how
/// much of the downhill side's steep edge applies there (0..1).
struct Relief {
    std::vector<float> heightM;     ///< added to the hills
    std::vector<float> dropWeight;  ///< 0..1, how far the downhill side applies
    std::vector<float> floorM;      ///< the downhill side's ground lies at most this high
};

/// The relief on `fine`, from the route and the road's heights in `T`; empty when the level
/// has none.
Relief reliefField(const LevelLayout& L, const TerrainData& T, const Grid& fine);

// ---------------------------------------------------------------------------------------------
// The road along the route

/// The river's water surface along its course, every `stepM` from its first point.
struct RiverWater {
    std::vector<float> surfaceM;
    float stepM = 2;
};

/// The road's heights along the route and where it crosses the river and the railway.
struct RoadPlan {
    std::vector<float> profileM;  ///< road surface every `stepM` along the route, metres
    float bridgeFromM = -1;       ///< the bridge's stretch along the route; -1 without one
    float bridgeToM = -1;         ///< metres
    /// Where the route crosses the railway: distance along the route and along the track.
    std::optional<std::pair<float, float>> railCross;
};

/// Grades the road along the route from the hills under it: pinned at a ford, a bridge deck
/// and the level crossing, level at the stops, never steeper than the level's grade.
RoadPlan planRoad(const LevelLayout& L, const RiverWater& riverWater, float stepM);

// ---------------------------------------------------------------------------------------------
// Carving into the field

/// The river's channel: a rounded bed and sloped banks under a water surface that follows the
/// smoothed hills along its course; `riverSurface` gets that surface where the river flows.
/// Returns the surface along the river (empty without one).
RiverWater carveRiver(const LevelLayout& L, const Grid& g, std::vector<float>& heights,
                      std::vector<float>& riverSurface);

/// The railway's bed: the smoothed hills at a gentle grade, pinned to the road's height over
/// the level crossing.
void bedRailway(const LevelLayout& L, const Grid& g, const RoadPlan& plan, TerrainData& T);

/// The road corridor: flat across the road and shoulders, blended into the hills over the
/// banks, cut into the slope on the downhill side; fills the road mask.
void carveRoadCorridor(const LevelLayout& L, const Grid& g, const RoadPlan& plan,
                       const Relief& relief, TerrainData& T);

/// Pits with steep walls under the fail zones that guard a cliff.
void sinkCliffs(const LevelLayout& L, const Grid& g, TerrainData& T);

/// Mud patches into the mud mask.
void paintMud(const LevelLayout& L, const Grid& g, TerrainData& T);

}  // namespace game::terrain_build
