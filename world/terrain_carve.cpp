// Carving the level's features into the field: the river's channel, the railway's bed, the
// road corridor, the cliffs' pits and the mud.
#include <algorithm>
#include <cmath>

#include "world/terrain_build.h"

namespace game::terrain_build {
namespace {

constexpr float kCliffDropM = 9.0f;  ///< depth of the pit under a fail zone guarding a cliff
constexpr float kCliffWallM = 2.5f;  ///< metres over which its walls fall, outside the zone
constexpr float kRiverStepM = 2;     ///< metres between the river's water heights

}  // namespace

RiverWater carveRiver(const LevelLayout& L, const Grid& g, std::vector<float>& heights,
                      std::vector<float>& riverSurface) {
    const TerrainParams& tp = L.terrain;
    const RiverLayout& river = L.features.river;
    const size_t count = static_cast<size_t>(g.nx) * g.nz;
    RiverWater out;
    out.stepM = kRiverStepM;
    if (river.points.size() < 2) return out;
    std::vector<float> ground;
    for (Vec2 p : resample(river.points, kRiverStepM))
        ground.push_back(naturalHeight(tp, p.x, p.y));
    const std::vector<float> bank = boxSmooth(ground, static_cast<int>(80 / kRiverStepM));
    out.surfaceM.resize(bank.size());
    for (size_t i = 0; i < bank.size(); ++i)
        out.surfaceM[i] = bank[i] - river.depthM + river.waterDepthM;
    const float half = river.widthM * 0.5f;
    const Nearest near = nearestWithin(g, river.points, half + river.bankM);
    for (size_t k = 0; k < count; ++k) {
        const float d = near.distance[k];
        if (!std::isfinite(d)) continue;
        const float water = profileAt(out.surfaceM, kRiverStepM, near.along[k]);
        const float bed = water - river.waterDepthM;
        // A gently rounded bed, then banks rising to the hills.
        const float edgeBed = bed + 0.3f * river.depthM;
        float h;
        if (d <= half) {
            const float u = d / half;
            h = bed + 0.3f * river.depthM * u * u;
        } else {
            h = edgeBed + (heights[k] - edgeBed) * smoothstep01((d - half) / river.bankM);
        }
        heights[k] = std::min(heights[k], h);
        riverSurface[k] = water;
    }
    return out;
}

void bedRailway(const LevelLayout& L, const Grid& g, const RoadPlan& plan, TerrainData& T) {
    const TerrainParams& tp = L.terrain;
    const RoadParams& rp = L.road;
    const RailwayLayout& rail = L.features.railway;
    const size_t count = static_cast<size_t>(g.nx) * g.nz;
    std::vector<float>& heights = T.grid.heights;
    if (rail.points.size() < 2) return;
    constexpr float kRailStepM = 2, kRailGrade = 0.02f, kRailSmoothM = 200, kRailBankM = 12;
    std::vector<float> bed;
    for (Vec2 p : resample(rail.points, kRailStepM)) bed.push_back(naturalHeight(tp, p.x, p.y));
    bed = boxSmooth(bed, static_cast<int>(kRailSmoothM / kRailStepM));
    std::vector<FixedSpan> pinned;
    if (plan.railCross) {
        const float reach = rp.widthM * 0.5f + rp.shoulderM + 2;
        pinned.push_back({plan.railCross->second - reach, plan.railCross->second + reach,
                          T.roadHeightAtDistance(plan.railCross->first)});
    }
    bed = gradeProfile(std::move(bed), kRailStepM, kRailGrade, pinned);
    const float half = rail.bedWidthM * 0.5f;
    const Nearest near = nearestWithin(g, rail.points, half + kRailBankM);
    for (size_t k = 0; k < count; ++k) {
        const float d = near.distance[k];
        if (!std::isfinite(d)) continue;
        const float w = 1 - smoothstep01((d - half) / kRailBankM);
        const float bedH = profileAt(bed, kRailStepM, near.along[k]);
        heights[k] += (bedH - heights[k]) * w;
    }
}

void carveRoadCorridor(const LevelLayout& L, const Grid& g, const RoadPlan& plan,
                       const Relief& relief, TerrainData& T) {
    const TerrainParams& tp = L.terrain;
    const RoadParams& rp = L.road;
    const size_t count = static_cast<size_t>(g.nx) * g.nz;
    const float spacing = g.spacing;
    std::vector<float>& heights = T.grid.heights;
    const float half = rp.widthM * 0.5f;
    const float flat = half + rp.shoulderM;
    const Nearest near = nearestWithin(g, L.route, flat + rp.bankM);
    for (size_t k = 0; k < count; ++k) {
        const float d = near.distance[k];
        if (!std::isfinite(d)) continue;
        const float s = near.along[k];
        // Under the bridge the channel stays open; the deck carries the road. The ground is
        // cut to the road for a few samples under each end (the abutments), so the
        // interpolated ground meets the deck without a step.
        const float abutment = 2 * spacing + 1;
        const bool underBridge = s > plan.bridgeFromM + abutment && s < plan.bridgeToM - abutment;
        if (underBridge) continue;
        const float road = T.roadHeightAtDistance(s);
        // On the downhill side the road's edge falls to the ground below over a short
        // bank: the road is cut into the slope, not carried on a wide embankment.
        // It starts one sample out, so the samples either side of the shoulder's edge both
        // hold the road's height and the road stays flat between them.
        float bank = rp.bankM, level = flat;
        if (!relief.dropWeight.empty() && heights[k] < road) {
            bank += (std::min(tp.dropBankM, rp.bankM) - rp.bankM) * relief.dropWeight[k];
            level += spacing * relief.dropWeight[k];
        }
        const float w = d <= level ? 1.0f : 1 - smoothstep01((d - level) / bank);
        heights[k] += (road - heights[k]) * w;
        float mask = d <= half ? 1.0f : (rp.shoulderM > 0 ? 1 - (d - half) / rp.shoulderM : 0.0f);
        mask = std::clamp(mask, 0.0f, 1.0f);
        T.roadMask[k] = std::max(T.roadMask[k], static_cast<std::uint8_t>(std::lround(mask * 255)));
    }
}

void sinkCliffs(const LevelLayout& L, const Grid& g, TerrainData& T) {
    const size_t count = static_cast<size_t>(g.nx) * g.nz;
    std::vector<float>& heights = T.grid.heights;
    for (const FailZone& zone : L.failZones) {
        if (zone.reason != "cliff") continue;
        const GroundBox& box = zone.area;
        const float h = glm::radians(box.headingDeg);
        const Vec2 fwd{std::sin(h), std::cos(h)}, right{fwd.y, -fwd.x};
        const float halfW = box.size.x * 0.5f, halfL = box.size.z * 0.5f;
        const float reach = std::hypot(halfW, halfL) + kCliffWallM;
        for (size_t k = 0; k < count; ++k) {
            const Vec2 p = g.at(int(k % size_t(g.nx)), int(k / size_t(g.nx)));
            const Vec2 d = p - box.centre;
            if (std::fabs(d.x) > reach || std::fabs(d.y) > reach || T.roadMask[k] > 0) continue;
            const float out =
                glm::length(Vec2(std::max(std::fabs(glm::dot(d, right)) - halfW, 0.0f),
                                 std::max(std::fabs(glm::dot(d, fwd)) - halfL, 0.0f)));
            if (out >= kCliffWallM) continue;
            heights[k] -= kCliffDropM * (1 - smoothstep01(out / kCliffWallM));
        }
    }
}

void paintMud(const LevelLayout& L, const Grid& g, TerrainData& T) {
    const TerrainParams& tp = L.terrain;
    const float spacing = g.spacing;
    for (const MudPatch& m : L.features.mud) {
        const float reach = m.radiusM * 1.3f + 2;
        const int x0 = std::max(0, static_cast<int>((m.centre.x - reach - g.origin.x) / spacing));
        const int x1 =
            std::min(g.nx - 1, static_cast<int>((m.centre.x + reach - g.origin.x) / spacing) + 1);
        const int z0 = std::max(0, static_cast<int>((m.centre.y - reach - g.origin.y) / spacing));
        const int z1 =
            std::min(g.nz - 1, static_cast<int>((m.centre.y + reach - g.origin.y) / spacing) + 1);
        for (int iz = z0; iz <= z1; ++iz)
            for (int ix = x0; ix <= x1; ++ix) {
                const Vec2 p = g.at(ix, iz);
                const float edge =
                    m.radiusM * (1 + 0.25f * valueNoise(p.x / 4, p.y / 4, tp.seed ^ 0x5EEDu));
                const float v =
                    std::clamp((edge - glm::length(p - m.centre)) / 2 + 0.5f, 0.0f, 1.0f);
                const size_t k = g.index(ix, iz);
                T.mudMask[k] =
                    std::max(T.mudMask[k], static_cast<std::uint8_t>(std::lround(v * 255)));
            }
    }
}

}  // namespace game::terrain_build
