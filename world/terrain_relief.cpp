// The relief beyond the road corridor: the ground climbing away on the road's uphill side and
// falling away on its downhill side, worked out on a coarse grid and laid onto the field's.
#include <algorithm>
#include <cmath>

#include "world/terrain_build.h"

namespace game::terrain_build {
namespace {

constexpr float kSideBlendM = 60;  ///< metres over which the downhill side changes sides
constexpr float kReliefCellM = 8;  ///< the relief is worked out on a grid this coarse
constexpr float kClearRunM = 40;   ///< metres over which it fades in beside stops and water
constexpr float kStopClearM = 22;  ///< level ground kept around a stop's centre, metres

/// -1..1: the downhill side `s` metres along the route, 0 where there is none.
float downhillSideAt(const TerrainParams& p, float s) {
    float side = 0;
    for (size_t i = 0; i < p.downhillSides.size(); ++i) {
        const auto& d = p.downhillSides[i];
        const float before = i == 0 ? 0.0f : static_cast<float>(p.downhillSides[i - 1].side);
        // The first entry starts from none; each later one blends from the side before it.
        const float t =
            i == 0 && d.fromM <= 0 ? 1.0f : smoothstep01((s - d.fromM) / kSideBlendM + 0.5f);
        if (t <= 0) break;
        side = before + (static_cast<float>(d.side) - before) * t;
    }
    return side;
}

}  // namespace

Relief reliefField(const LevelLayout& L, const TerrainData& T, const Grid& fine) {
    const TerrainParams& tp = L.terrain;
    Relief out;
    if ((tp.sideRiseM <= 0 && tp.sideDropM <= 0) || L.route.size() < 2) return out;
    Grid g;
    g.spacing = std::max(fine.spacing, kReliefCellM);
    g.origin = fine.origin;
    g.nx = static_cast<int>(std::ceil((fine.nx - 1) * fine.spacing / g.spacing)) + 1;
    g.nz = static_cast<int>(std::ceil((fine.nz - 1) * fine.spacing / g.spacing)) + 1;
    const size_t count = static_cast<size_t>(g.nx) * g.nz;

    // Which side of the route each sample lies on and how far; beyond the reach, a sample takes
    // the nearest filled neighbour's place on the route (the relief is full there anyway).
    const float reach = tp.sideRunM + 3 * g.spacing;
    Nearest near = nearestWithin(g, L.route, reach);
    std::vector<float> side(count, 0.0f);
    for (size_t k = 0; k < count; ++k) {
        if (!std::isfinite(near.distance[k])) continue;
        const Vec2 p = g.at(int(k % size_t(g.nx)), int(k / size_t(g.nx)));
        const Vec2 t = L.tangentAtDistance(near.along[k]);
        side[k] = glm::dot(p - L.pointAtDistance(near.along[k]), Vec2(t.y, -t.x)) >= 0 ? 1 : -1;
    }
    auto fillFrom = [&](size_t k, size_t from) {
        if (std::isfinite(near.distance[k]) || !std::isfinite(near.distance[from])) return;
        near.distance[k] = near.distance[from] + g.spacing;
        near.along[k] = near.along[from];
        side[k] = side[from];
    };
    for (int iz = 0; iz < g.nz; ++iz)
        for (int ix = 0; ix < g.nx; ++ix) {
            if (ix > 0) fillFrom(g.index(ix, iz), g.index(ix - 1, iz));
            if (iz > 0) fillFrom(g.index(ix, iz), g.index(ix, iz - 1));
        }
    for (int iz = g.nz - 1; iz >= 0; --iz)
        for (int ix = g.nx - 1; ix >= 0; --ix) {
            if (ix + 1 < g.nx) fillFrom(g.index(ix, iz), g.index(ix + 1, iz));
            if (iz + 1 < g.nz) fillFrom(g.index(ix, iz), g.index(ix, iz + 1));
        }

    // Stops, rivers and railways keep the hills as they are: level ground to stand on, and
    // water that stays in its channel.
    std::vector<float> fade(count, 1.0f);
    auto clearAround = [&](const std::vector<Vec2>& line, float keepM) {
        if (line.size() < 2) return;
        const Nearest n = nearestWithin(g, line, keepM + kClearRunM);
        for (size_t k = 0; k < count; ++k)
            if (std::isfinite(n.distance[k]))
                fade[k] = std::min(fade[k], smoothstep01((n.distance[k] - keepM) / kClearRunM));
    };
    const RiverLayout& river = L.features.river;
    clearAround(river.points, river.widthM * 0.5f + river.bankM);
    clearAround(L.features.railway.points, L.features.railway.bedWidthM * 0.5f + 12);
    for (const BusContent& bus : L.buses) {
        std::vector<const StopLayout*> stops;
        for (const StopLayout& st : bus.stops) stops.push_back(&st);
        stops.push_back(&bus.finalStop);
        for (const StopLayout* st : stops) {
            const Vec2 c = st->area.centre;
            // A stop is a point: a segment of no length.
            clearAround({c, c + Vec2(0.01f, 0)}, kStopClearM);
        }
    }

    std::vector<float> height(count, 0.0f), drop(count, 0.0f), floor(count, 0.0f);
    const float start = L.road.widthM * 0.5f + L.road.shoulderM;
    for (size_t k = 0; k < count; ++k) {
        const Vec2 p = g.at(int(k % size_t(g.nx)), int(k / size_t(g.nx)));
        const float u = std::clamp((near.distance[k] - start) / (tp.sideRunM - start), 0.0f, 1.0f);
        // Ridges and spurs: the rise varies along the range, the drop a little less.
        const float ridge = valueNoise(p.x / 70, p.y / 70, tp.seed ^ 0xB1D6Eu);
        const float rise = tp.sideRiseM * smoothstep01(u) * (1 + 0.35f * ridge);
        // The downhill side falls steeply at first and levels out towards the valley floor.
        const float fall = tp.sideDropM * (1 - (1 - u) * (1 - u) * (1 - u)) * (1 + 0.2f * ridge);
        const float sigma = downhillSideAt(tp, near.along[k]);
        const bool downhill = sigma * side[k] > 0;
        const float a = std::fabs(sigma);
        // The downhill side falls from the road itself, whatever the hills there would be.
        height[k] = fade[k] * (downhill ? (1 - a) * rise : rise);
        drop[k] = downhill ? fade[k] * a : 0.0f;
        floor[k] = T.roadHeightAtDistance(near.along[k]) - fall;
    }
    // A 3 x 3 average softens the seams where two stretches of road meet.
    auto soften = [&](std::vector<float>& v) {
        for (int pass = 0; pass < 1; ++pass) {
            std::vector<float> w = v;
            for (int iz = 0; iz < g.nz; ++iz)
                for (int ix = 0; ix < g.nx; ++ix) {
                    float sum = 0;
                    int n = 0;
                    for (int dz = -1; dz <= 1; ++dz)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int x = ix + dx, z = iz + dz;
                            if (x < 0 || z < 0 || x >= g.nx || z >= g.nz) continue;
                            sum += w[g.index(x, z)];
                            ++n;
                        }
                    v[g.index(ix, iz)] = sum / static_cast<float>(n);
                }
        }
    };
    soften(height);
    soften(drop);
    soften(floor);

    // Bilinear onto the fine grid.
    out.heightM.resize(static_cast<size_t>(fine.nx) * fine.nz);
    out.dropWeight.resize(out.heightM.size());
    out.floorM.resize(out.heightM.size());
    for (int iz = 0; iz < fine.nz; ++iz) {
        const float fz = std::min(iz * fine.spacing / g.spacing, static_cast<float>(g.nz - 1));
        const int z0 = std::min(static_cast<int>(fz), g.nz - 2 < 0 ? 0 : g.nz - 2);
        const float tz = g.nz > 1 ? fz - static_cast<float>(z0) : 0.0f;
        for (int ix = 0; ix < fine.nx; ++ix) {
            const float fx = std::min(ix * fine.spacing / g.spacing, static_cast<float>(g.nx - 1));
            const int x0 = std::min(static_cast<int>(fx), g.nx - 2 < 0 ? 0 : g.nx - 2);
            const float tx = g.nx > 1 ? fx - static_cast<float>(x0) : 0.0f;
            const int x1 = std::min(x0 + 1, g.nx - 1), z1 = std::min(z0 + 1, g.nz - 1);
            auto lerp2 = [&](const std::vector<float>& v) {
                const float a = v[g.index(x0, z0)], b = v[g.index(x1, z0)];
                const float c = v[g.index(x0, z1)], d = v[g.index(x1, z1)];
                return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
            };
            const size_t k = fine.index(ix, iz);
            out.heightM[k] = lerp2(height);
            out.dropWeight[k] = lerp2(drop);
            out.floorM[k] = lerp2(floor);
        }
    }
    return out;
}

}  // namespace game::terrain_build
