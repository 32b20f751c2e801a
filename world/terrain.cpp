#include "world/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

// ---------------------------------------------------------------------------------------------
// Value noise: a hashed lattice of values in [-1, 1], blended with a quintic fade. Integer
// hashing keeps it identical on every machine.

std::uint32_t hash3(std::int32_t x, std::int32_t z, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(z) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float lattice(std::int32_t x, std::int32_t z, std::uint32_t seed) {
    return static_cast<float>(hash3(x, z, seed) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF) * 2.0f -
           1.0f;
}

float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

float valueNoise(float x, float z, std::uint32_t seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    const auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
    const float tx = fade(x - fx), tz = fade(z - fz);
    const float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
    const float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

constexpr float kStopLevelMarginM = 6.0f;  ///< level road past each end of a stop's area
constexpr float kGradeEaseM = 15.0f;       ///< metres over which the road's grade changes
constexpr float kCliffDropM = 9.0f;        ///< depth of the pit under a fail zone guarding a cliff
constexpr float kCliffWallM = 2.5f;        ///< metres over which its walls fall, outside the zone

float smoothstep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

/// Distance from p to segment ab, and the fraction along it of the closest point.
std::pair<float, float> segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return {glm::length(p - (a + ab * t)), t};
}

/// Where two polylines cross: distance along each, metres. First crossing only.
std::optional<std::pair<float, float>> firstCrossing(const std::vector<Vec2>& p,
                                                     const std::vector<Vec2>& q) {
    float accP = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const Vec2 a = p[i], r = p[i + 1] - p[i];
        float accQ = 0;
        for (size_t j = 0; j + 1 < q.size(); ++j) {
            const Vec2 c = q[j], s = q[j + 1] - q[j];
            const float den = r.x * s.y - r.y * s.x;
            if (std::fabs(den) > 1e-9f) {
                const Vec2 ac = c - a;
                const float t = (ac.x * s.y - ac.y * s.x) / den;
                const float u = (ac.x * r.y - ac.y * r.x) / den;
                if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
                    return std::make_pair(accP + t * glm::length(r), accQ + u * glm::length(s));
            }
            accQ += glm::length(s);
        }
        accP += glm::length(r);
    }
    return std::nullopt;
}

float polylineLength(const std::vector<Vec2>& pts) {
    float len = 0;
    for (size_t i = 1; i < pts.size(); ++i) len += glm::length(pts[i] - pts[i - 1]);
    return len;
}

/// Points every stepM along a polyline (the last point included).
std::vector<Vec2> resample(const std::vector<Vec2>& pts, float stepM) {
    std::vector<Vec2> out;
    if (pts.empty()) return out;
    const float total = polylineLength(pts);
    const int n = std::max(1, static_cast<int>(std::ceil(total / stepM)));
    size_t seg = 0;
    float segStart = 0;
    for (int k = 0; k <= n; ++k) {
        const float d = std::min(total, k * stepM);
        while (seg + 2 < pts.size() && segStart + glm::length(pts[seg + 1] - pts[seg]) < d) {
            segStart += glm::length(pts[seg + 1] - pts[seg]);
            ++seg;
        }
        const float len = glm::length(pts[seg + 1 < pts.size() ? seg + 1 : seg] - pts[seg]);
        const float t = len > 0 ? std::clamp((d - segStart) / len, 0.0f, 1.0f) : 0.0f;
        out.push_back(seg + 1 < pts.size() ? pts[seg] + (pts[seg + 1] - pts[seg]) * t : pts[seg]);
    }
    return out;
}

/// Box average over a window of `windowSamples` samples (shrinking at the ends).
std::vector<float> boxSmooth(const std::vector<float>& v, int windowSamples) {
    if (windowSamples <= 1 || v.empty()) return v;
    const int half = windowSamples / 2;
    const int n = static_cast<int>(v.size());
    std::vector<double> prefix(v.size() + 1, 0.0);
    for (int i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + v[i];
    std::vector<float> out(v.size());
    for (int i = 0; i < n; ++i) {
        const int a = std::max(0, i - half), b = std::min(n - 1, i + half);
        out[i] = static_cast<float>((prefix[b + 1] - prefix[a]) / (b - a + 1));
    }
    return out;
}

/// Linear lookup of a profile sampled every stepM.
float profileAt(const std::vector<float>& profile, float stepM, float d) {
    if (profile.empty()) return 0;
    const float f = std::clamp(d / stepM, 0.0f, static_cast<float>(profile.size() - 1));
    const size_t i = static_cast<size_t>(f);
    if (i + 1 >= profile.size()) return profile.back();
    const float t = f - static_cast<float>(i);
    return profile[i] + (profile[i + 1] - profile[i]) * t;
}

/// The grid and, per sample, the closest point of one polyline within a reach.
struct Grid {
    int nx = 0, nz = 0;
    float spacing = 1;
    Vec2 origin{0, 0};
    Vec2 at(int ix, int iz) const { return origin + Vec2(ix * spacing, iz * spacing); }
    size_t index(int ix, int iz) const { return static_cast<size_t>(iz) * nx + ix; }
};

struct Nearest {
    std::vector<float> distance;  ///< metres, +inf beyond reach
    std::vector<float> along;     ///< distance along the polyline of the closest point, metres
};

Nearest nearestWithin(const Grid& g, const std::vector<Vec2>& pts, float reach) {
    Nearest n;
    n.distance.assign(static_cast<size_t>(g.nx) * g.nz, std::numeric_limits<float>::infinity());
    n.along.assign(n.distance.size(), 0.0f);
    float acc = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[i + 1];
        const float len = glm::length(b - a);
        const Vec2 lo = glm::min(a, b) - Vec2(reach), hi = glm::max(a, b) + Vec2(reach);
        const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - g.origin.x) / g.spacing)));
        const int x1 =
            std::min(g.nx - 1, static_cast<int>(std::ceil((hi.x - g.origin.x) / g.spacing)));
        const int z0 = std::max(0, static_cast<int>(std::floor((lo.y - g.origin.y) / g.spacing)));
        const int z1 =
            std::min(g.nz - 1, static_cast<int>(std::ceil((hi.y - g.origin.y) / g.spacing)));
        for (int iz = z0; iz <= z1; ++iz)
            for (int ix = x0; ix <= x1; ++ix) {
                const auto [d, t] = segmentDistance(g.at(ix, iz), a, b);
                const size_t k = g.index(ix, iz);
                if (d <= reach && d < n.distance[k]) {
                    n.distance[k] = d;
                    n.along[k] = acc + t * len;
                }
            }
        acc += len;
    }
    return n;
}

/// A stretch of road whose height is fixed (ford, bridge deck, level crossing); the grade
/// limiter leaves it alone and ramps the road into it.
struct FixedSpan {
    float fromM, toM, heightM;
};

/// Road surface height along the route: the smoothed hills under it, pinned to the fixed
/// spans, then limited so no metre climbs or falls by more than `grade`.
std::vector<float> gradeProfile(std::vector<float> target, float stepM, float grade,
                                const std::vector<FixedSpan>& spans) {
    const float maxStep = grade * stepM;
    for (const FixedSpan& s : spans)
        for (size_t i = 0; i < target.size(); ++i) {
            const float d = static_cast<float>(i) * stepM;
            const float gap = d < s.fromM ? s.fromM - d : (d > s.toM ? d - s.toM : 0.0f);
            if (gap == 0) {
                target[i] = s.heightM;
            } else {
                // A cone of the allowed grade around the span keeps the passes below from
                // moving the span itself.
                target[i] = std::clamp(target[i], s.heightM - grade * gap, s.heightM + grade * gap);
            }
        }
    for (size_t i = 1; i < target.size(); ++i)
        target[i] = std::clamp(target[i], target[i - 1] - maxStep, target[i - 1] + maxStep);
    for (size_t i = target.size() - 1; i-- > 0;)
        target[i] = std::clamp(target[i], target[i + 1] - maxStep, target[i + 1] + maxStep);
    return target;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

float naturalHeight(const TerrainParams& p, float x, float z) {
    float sum = 0, amplitude = 1, norm = 0;
    float frequency = 1.0f / p.hillWavelengthM;
    for (int o = 0; o < p.octaves; ++o) {
        sum += amplitude *
               valueNoise(x * frequency, z * frequency, p.seed + 1013u * static_cast<unsigned>(o));
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    return p.baseHeightM + p.hillHeightM * sum / norm;
}

namespace {

/// naturalHeight at every sample of `g`, octave by octave. A column's lattice cell and blend
/// weight, and the lattice values along a row's two lattice lines, are worked out once for all
/// the samples that share them instead of once per sample; the arithmetic per sample is
/// naturalHeight's, so every height is the one it gives.
void fillNaturalHeights(const TerrainParams& p, const Grid& g, std::vector<float>& heights) {
    heights.assign(static_cast<size_t>(g.nx) * g.nz, 0.0f);
    if (g.nx == 0 || g.nz == 0) return;
    std::vector<std::int32_t> cellX(static_cast<size_t>(g.nx));
    std::vector<float> blendX(static_cast<size_t>(g.nx));
    std::vector<float> near, far;  ///< lattice values along the row's lower and upper lines
    float amplitude = 1, norm = 0;
    float frequency = 1.0f / p.hillWavelengthM;
    for (int o = 0; o < p.octaves; ++o) {
        const std::uint32_t seed = p.seed + 1013u * static_cast<unsigned>(o);
        for (int ix = 0; ix < g.nx; ++ix) {
            const float x = g.at(ix, 0).x * frequency;
            const float fx = std::floor(x);
            cellX[ix] = static_cast<std::int32_t>(fx);
            blendX[ix] = fade(x - fx);
        }
        const auto [lowIt, highIt] = std::minmax_element(cellX.begin(), cellX.end());
        const std::int32_t first = *lowIt;
        const size_t span = static_cast<size_t>(*highIt - first) + 2;
        near.resize(span);
        far.resize(span);
        bool filled = false;
        std::int32_t filledZ = 0;
        for (int iz = 0; iz < g.nz; ++iz) {
            const float z = g.at(0, iz).y * frequency;
            const float fz = std::floor(z);
            const auto cz = static_cast<std::int32_t>(fz);
            const float tz = fade(z - fz);
            if (!filled || cz != filledZ) {
                for (size_t k = 0; k < span; ++k) {
                    near[k] = lattice(first + static_cast<std::int32_t>(k), cz, seed);
                    far[k] = lattice(first + static_cast<std::int32_t>(k), cz + 1, seed);
                }
                filled = true;
                filledZ = cz;
            }
            float* row = heights.data() + g.index(0, iz);
            for (int ix = 0; ix < g.nx; ++ix) {
                const size_t k = static_cast<size_t>(cellX[ix] - first);
                const float tx = blendX[ix];
                const float a = near[k], b = near[k + 1], c = far[k], d = far[k + 1];
                row[ix] += amplitude *
                           ((a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz);
            }
        }
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    for (float& h : heights) h = p.baseHeightM + p.hillHeightM * h / norm;
}

/// The relief beyond the road corridor, per sample of `g`: metres added to the hills, and how
/// much of the downhill side's steep edge applies there (0..1).
struct Relief {
    std::vector<float> heightM;     ///< added to the hills
    std::vector<float> dropWeight;  ///< 0..1, how far the downhill side applies
    std::vector<float> floorM;      ///< the downhill side's ground lies at most this high
};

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

}  // namespace

TerrainData generateLevelTerrain(const LevelLayout& L) {
    TerrainData T;
    const TerrainParams& tp = L.terrain;
    const RoadParams& rp = L.road;
    const RiverLayout& river = L.features.river;
    const RailwayLayout& rail = L.features.railway;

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
    constexpr float kRiverStepM = 2;
    std::vector<float> riverWater;
    if (river.points.size() >= 2) {
        std::vector<float> ground;
        for (Vec2 p : resample(river.points, kRiverStepM))
            ground.push_back(naturalHeight(tp, p.x, p.y));
        const std::vector<float> bank = boxSmooth(ground, static_cast<int>(80 / kRiverStepM));
        riverWater.resize(bank.size());
        for (size_t i = 0; i < bank.size(); ++i)
            riverWater[i] = bank[i] - river.depthM + river.waterDepthM;
        const float half = river.widthM * 0.5f;
        const Nearest near = nearestWithin(g, river.points, half + river.bankM);
        for (size_t k = 0; k < count; ++k) {
            const float d = near.distance[k];
            if (!std::isfinite(d)) continue;
            const float water = profileAt(riverWater, kRiverStepM, near.along[k]);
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
    }

    // Road profile: every metre along the route.
    T.profileStepM = 1;
    const std::vector<Vec2> along = resample(L.route, T.profileStepM);
    std::vector<float> target;
    for (Vec2 p : along) target.push_back(naturalHeight(tp, p.x, p.y));
    target = boxSmooth(target, std::max(1, static_cast<int>(rp.profileSmoothM / T.profileStepM)));
    // Stay a little under the limit so the sampled field does not exceed it.
    const float grade = rp.maxGradePct / 100.0f * 0.95f;

    std::vector<FixedSpan> spans;
    std::optional<std::pair<float, float>> riverCross;
    float bridgeFrom = -1, bridgeTo = -1;
    if (river.points.size() >= 2 && river.crossing != RiverCrossing::None)
        riverCross = firstCrossing(L.route, river.points);
    if (riverCross) {
        const float water = profileAt(riverWater, kRiverStepM, riverCross->second);
        const float s = riverCross->first;
        if (river.crossing == RiverCrossing::Ford) {
            const float reach = river.widthM * 0.5f + 2;
            spans.push_back({s - reach, s + reach, water - river.fordDepthM});
        } else {
            const float reach = river.widthM * 0.5f + river.bankM + 4;
            const float banks = 0.5f * (profileAt(target, T.profileStepM, s - reach) +
                                        profileAt(target, T.profileStepM, s + reach));
            bridgeFrom = s - reach;
            bridgeTo = s + reach;
            spans.push_back({bridgeFrom, bridgeTo, std::max(banks, water + 3.0f)});
        }
    }
    std::optional<std::pair<float, float>> railCross;
    if (rail.points.size() >= 2) railCross = firstCrossing(L.route, rail.points);
    if (railCross) {
        const float reach = rail.bedWidthM * 0.5f + 6;
        spans.push_back({railCross->first - reach, railCross->first + reach,
                         profileAt(target, T.profileStepM, railCross->first)});
    }
    const size_t crossingSpans = spans.size();
    // Stops are level along the road, so a bus parks without rolling: each is pinned at the
    // height the graded road would have there, from a little before to a little after.
    {
        const std::vector<float> graded = gradeProfile(target, T.profileStepM, grade, spans);
        const size_t crossings = spans.size();
        auto clearOfCrossings = [&](float from, float to) {
            for (size_t i = 0; i < crossings; ++i)
                if (from < spans[i].toM + 20 && to > spans[i].fromM - 20) return false;
            return true;
        };
        for (const BusContent& bus : L.buses) {
            std::vector<const GroundBox*> areas;
            for (const StopLayout& st : bus.stops) areas.push_back(&st.area);
            areas.push_back(&bus.finalStop.area);
            for (const GroundBox* a : areas) {
                const float at = L.closestPoint(a->centre).distanceM;
                const float half = a->size.z * 0.5f + kStopLevelMarginM;
                bool known = false;
                for (size_t i = crossings; i < spans.size(); ++i)
                    known = known || std::fabs(0.5f * (spans[i].fromM + spans[i].toM) - at) < 1;
                if (known || !clearOfCrossings(at - half, at + half)) continue;
                spans.push_back({at - half, at + half, profileAt(graded, T.profileStepM, at)});
            }
        }
    }
    T.roadProfileM = gradeProfile(std::move(target), T.profileStepM, grade, spans);
    // The grade eases in and out of the level stretches instead of turning at a metre's step,
    // which tilted the road across its width where it bends there. An average keeps the grade
    // limit; the crossings keep their heights and the ramps into them, and the road away from
    // the stops is left as it was graded.
    if (spans.size() > crossingSpans) {
        const std::vector<float> eased =
            boxSmooth(T.roadProfileM, static_cast<int>(kGradeEaseM / T.profileStepM) | 1);
        for (size_t i = 0; i < eased.size(); ++i) {
            const float d = static_cast<float>(i) * T.profileStepM;
            // 1 near a span and its ramps, fading to 0 further out.
            auto near = [&](const FixedSpan& span) {
                const float gap = std::max({span.fromM - d, d - span.toM, 0.0f});
                return 1 - smoothstep01((gap - kGradeEaseM) / (2 * kGradeEaseM));
            };
            float keep = 0, ease = 0;  // the crossings' own ramps stay; the stops' are eased
            for (size_t c = 0; c < spans.size(); ++c)
                (c < crossingSpans ? keep : ease) =
                    std::max(c < crossingSpans ? keep : ease, near(spans[c]));
            T.roadProfileM[i] += (eased[i] - T.roadProfileM[i]) * ease * (1 - keep);
        }
        // The blend between the two may steepen a metre a little: the limit once more.
        T.roadProfileM = gradeProfile(
            std::move(T.roadProfileM), T.profileStepM, grade,
            std::vector<FixedSpan>(spans.begin(), spans.begin() + long(crossingSpans)));
    }

    // The relief beyond the corridor, now that the road's heights are known.
    const Relief relief = reliefField(L, T, g);
    for (size_t k = 0; k < relief.heightM.size(); ++k) {
        heights[k] += relief.heightM[k];
        const float low = std::min(heights[k], relief.floorM[k]);
        heights[k] += (low - heights[k]) * relief.dropWeight[k];
    }

    if (bridgeFrom >= 0) {
        const Vec2 a = L.pointAtDistance(bridgeFrom), b = L.pointAtDistance(bridgeTo);
        T.bridges.push_back({Vec3(a.x, T.roadHeightAtDistance(bridgeFrom), a.y),
                             Vec3(b.x, T.roadHeightAtDistance(bridgeTo), b.y), river.bridgeWidthM});
    }

    // Railway bed: follows the smoothed hills at a gentle grade, pinned to the road's height
    // over the level crossing.
    if (rail.points.size() >= 2) {
        constexpr float kRailStepM = 2, kRailGrade = 0.02f, kRailSmoothM = 200, kRailBankM = 12;
        std::vector<float> bed;
        for (Vec2 p : resample(rail.points, kRailStepM)) bed.push_back(naturalHeight(tp, p.x, p.y));
        bed = boxSmooth(bed, static_cast<int>(kRailSmoothM / kRailStepM));
        std::vector<FixedSpan> pinned;
        if (railCross) {
            const float reach = rp.widthM * 0.5f + rp.shoulderM + 2;
            pinned.push_back({railCross->second - reach, railCross->second + reach,
                              T.roadHeightAtDistance(railCross->first)});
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

    // Road corridor: flat across the road and shoulders, blended into the hills over the banks.
    {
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
            const bool underBridge = s > bridgeFrom + abutment && s < bridgeTo - abutment;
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
            float mask =
                d <= half ? 1.0f : (rp.shoulderM > 0 ? 1 - (d - half) / rp.shoulderM : 0.0f);
            mask = std::clamp(mask, 0.0f, 1.0f);
            T.roadMask[k] =
                std::max(T.roadMask[k], static_cast<std::uint8_t>(std::lround(mask * 255)));
        }
    }

    // Cliffs: the ground under a fail zone that guards one falls away in a pit with steep rock
    // walls, so the edge a bus must not go over can be seen from the road.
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

    T.waterLevelM.resize(count);
    for (size_t k = 0; k < count; ++k) T.waterLevelM[k] = std::max(heights[k], riverSurface[k]);

    // Mud: discs with a noisy edge.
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
    return T;
}

// ---------------------------------------------------------------------------------------------

float TerrainData::heightAt(float x, float z) const {
    return grid.heightAt(x, z);
}

float TerrainData::surfaceHeightAt(float x, float z) const {
    for (const BridgeDeck& b : bridges) {
        const auto [d, t] = segmentDistance({x, z}, {b.start.x, b.start.z}, {b.end.x, b.end.z});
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
    const float dhdx = x1 > x0 ? (heightAt(x1, z) - heightAt(x0, z)) / (x1 - x0) : 0.0f;
    const float dhdz = z1 > z0 ? (heightAt(x, z1) - heightAt(x, z0)) / (z1 - z0) : 0.0f;
    return glm::normalize(Vec3(-dhdx, 1, -dhdz));
}

float TerrainData::waterDepthAt(float x, float z) const {
    return std::max(0.0f, grid.sample(waterLevelM, x, z) - heightAt(x, z));
}

float TerrainData::roadWeightAt(float x, float z) const {
    return grid.sample(roadMask, x, z, 1.0f / 255.0f);
}
float TerrainData::mudWeightAt(float x, float z) const {
    return grid.sample(mudMask, x, z, 1.0f / 255.0f);
}

SurfaceType TerrainData::surfaceAt(float x, float z) const {
    for (const BridgeDeck& b : bridges) {
        const Vec2 a{b.start.x, b.start.z}, e{b.end.x, b.end.z};
        if (segmentDistance({x, z}, a, e).first <= b.widthM * 0.5f) return SurfaceType::Road;
    }
    if (waterDepthAt(x, z) > 0.05f) return SurfaceType::Water;
    if (mudWeightAt(x, z) >= 0.5f) return SurfaceType::Mud;
    const float road = roadWeightAt(x, z);
    if (road >= 0.5f) return SurfaceType::Road;
    // Shoulders and banks too steep for grass are bare dirt.
    if (road > 0 || normalAt(x, z).y < 0.85f) return SurfaceType::Dirt;
    return SurfaceType::Grass;
}

float TerrainData::roadHeightAtDistance(float distanceM) const {
    return profileAt(roadProfileM, profileStepM, distanceM);
}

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
