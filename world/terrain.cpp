#include "world/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "world/terrain_build.h"

namespace game {

using engine::Vec2;
using engine::Vec3;
using namespace terrain_build;

TerrainData generateLevelTerrain(const LevelLayout& L) {
    TerrainData T;
    const TerrainParams& tp = L.terrain;
    const RiverLayout& river = L.features.river;

    // Extent: the route with its margin; features beyond it are cut off at the edge.
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (Vec2 p : L.route) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    if (L.route.empty()) lo = hi = Vec2(0);
    lo -= Vec2(tp.marginM);
    hi += Vec2(tp.marginM);
    const Vec2 size = glm::max(hi - lo, Vec2(1));
    const float maxSide = std::max(size.x, size.y);
    float spacing = std::max(tp.spacingM, maxSide / static_cast<float>(kMaxTerrainSamples - 1));
    Grid g;
    g.spacing = spacing;
    g.origin = lo;
    g.nx = std::min(kMaxTerrainSamples, static_cast<int>(std::ceil(size.x / spacing)) + 1);
    g.nz = std::min(kMaxTerrainSamples, static_cast<int>(std::ceil(size.y / spacing)) + 1);
    const size_t count = static_cast<size_t>(g.nx) * g.nz;

    T.grid.columns = g.nx;
    T.grid.rows = g.nz;
    T.grid.cellSize = spacing;
    T.grid.origin = {g.origin.x, 0, g.origin.y};
    std::vector<float>& heights = T.grid.heights;
    fillNaturalHeights(tp, g, heights);
    // River water surface per sample; the lowest float where no river flows.
    std::vector<float> riverSurface(count, std::numeric_limits<float>::lowest());
    T.roadMask.assign(count, 0);
    T.mudMask.assign(count, 0);

    // River: bed and water surface follow the smoothed hills along the river's course.
    const RiverWater riverWater = carveRiver(L, g, heights, riverSurface);

    // Road profile: every metre along the route.
    T.profileStepM = 1;
    RoadPlan road = planRoad(L, riverWater, T.profileStepM);
    T.roadProfileM = std::move(road.profileM);

    // The relief beyond the corridor, now that the road's heights are known.
    const Relief relief = reliefField(L, T, g);
    for (size_t k = 0; k < relief.heightM.size(); ++k) {
        heights[k] += relief.heightM[k];
        const float low = std::min(heights[k], relief.floorM[k]);
        heights[k] += (low - heights[k]) * relief.dropWeight[k];
    }

    if (road.bridgeFromM >= 0) {
        const Vec2 a = L.pointAtDistance(road.bridgeFromM), b = L.pointAtDistance(road.bridgeToM);
        T.bridges.push_back({Vec3(a.x, T.roadHeightAtDistance(road.bridgeFromM), a.y),
                             Vec3(b.x, T.roadHeightAtDistance(road.bridgeToM), b.y),
                             river.bridgeWidthM});
    }

    bedRailway(L, g, road, T);
    carveRoadCorridor(L, g, road, relief, T);
    // Cliffs: the ground under a fail zone that guards one falls away in a pit with steep rock
    // walls, so the edge a bus must not go over can be seen from the road.
    sinkCliffs(L, g, T);

    T.waterLevelM.resize(count);
    for (size_t k = 0; k < count; ++k) T.waterLevelM[k] = std::max(heights[k], riverSurface[k]);

    // Mud: discs with a noisy edge.
    paintMud(L, g, T);
    return T;
}

// ---------------------------------------------------------------------------------------------

float TerrainData::heightAt(float x, float z) const {
    return grid.heightAt(x, z);
}

float TerrainData::surfaceHeightAt(float x, float z) const {
    for (const BridgeDeck& b : bridges) {
        const auto [d, t] = segmentDistance({x, z}, {b.start.x, b.start.z}, {b.end.x, b.end.z});
        // For points past an end the closest point is the end itself, with t at 0 or 1; leaving
        // those out makes them fall back to the ground.
        if (d <= b.widthM * 0.5f && t > 0 && t < 1) return b.start.y + (b.end.y - b.start.y) * t;
    }
    return heightAt(x, z);
}

Vec3 TerrainData::normalAt(float x, float z) const {
    // Central differences, one-sided at the field's edge so the slope is not halved there.
    const float step = grid.cellSize;
    const float minX = grid.origin.x, maxX = grid.origin.x + extent().x;
    const float minZ = grid.origin.z, maxZ = grid.origin.z + extent().y;
    const float x0 = std::clamp(x - step, minX, maxX), x1 = std::clamp(x + step, minX, maxX);
    const float z0 = std::clamp(z - step, minZ, maxZ), z1 = std::clamp(z + step, minZ, maxZ);
    // With a single sample along an axis both clamped positions coincide, so the slope is taken as
    // 0 instead of dividing by zero.
    const float dhdx = x1 > x0 ? (heightAt(x1, z) - heightAt(x0, z)) / (x1 - x0) : 0.0f;
    const float dhdz = z1 > z0 ? (heightAt(x, z1) - heightAt(x, z0)) / (z1 - z0) : 0.0f;
    // The upward normal of a height field: a rise of 1 m per metre along x gives about (-0.71,
    // 0.71, 0).
    return glm::normalize(Vec3(-dhdx, 1, -dhdz));
}

float TerrainData::waterDepthAt(float x, float z) const {
    return std::max(0.0f, grid.sample(waterLevelM, x, z) - heightAt(x, z));
}

float TerrainData::roadWeightAt(float x, float z) const {
    // The factor turns the stored bytes back into weights from 0 to 1.
    return grid.sample(roadMask, x, z, 1.0f / 255.0f);
}
float TerrainData::mudWeightAt(float x, float z) const {
    return grid.sample(mudMask, x, z, 1.0f / 255.0f);
}

// The first match wins, so the order carries the rules: a deck counts as road although water runs
// below it, a ford deeper than 5 cm counts as water, and mud covers the road.
SurfaceType TerrainData::surfaceAt(float x, float z) const {
    for (const BridgeDeck& b : bridges) {
        const Vec2 a{b.start.x, b.start.z}, e{b.end.x, b.end.z};
        // There is no test of t here, so points just past a deck's end and within half its width
        // also count as road.
        if (segmentDistance({x, z}, a, e).first <= b.widthM * 0.5f) return SurfaceType::Road;
    }
    if (waterDepthAt(x, z) > 0.05f) return SurfaceType::Water;
    if (mudWeightAt(x, z) >= 0.5f) return SurfaceType::Mud;
    // A weight above 0 but under 0.5 is the outer shoulder. A normal with y below 0.85 means a
    // slope steeper than about 32 degrees.
    const float road = roadWeightAt(x, z);
    if (road >= 0.5f) return SurfaceType::Road;
    // Shoulders and banks too steep for grass are bare dirt.
    if (road > 0 || normalAt(x, z).y < 0.85f) return SurfaceType::Dirt;
    return SurfaceType::Grass;
}

float TerrainData::roadHeightAtDistance(float distanceM) const {
    // Distances off either end of the route return the height at that end.
    return profileAt(roadProfileM, profileStepM, distanceM);
}

// Mixes the raw bytes one at a time, so the order of the calls is part of the result and a change
// in the last bit of one height changes it. The grid's origin, the road profile and the bridges
// are not included; terrains that differ only there hash alike.
std::uint64_t TerrainData::hash() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    mix(&grid.columns, sizeof grid.columns);
    mix(&grid.rows, sizeof grid.rows);
    mix(&grid.cellSize, sizeof grid.cellSize);
    mix(grid.heights.data(), grid.heights.size() * sizeof(float));
    mix(waterLevelM.data(), waterLevelM.size() * sizeof(float));
    mix(roadMask.data(), roadMask.size());
    mix(mudMask.data(), mudMask.size());
    return h;
}

}  // namespace game
