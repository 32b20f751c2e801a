// The hills: seeded value noise, summed over octaves.
#include <algorithm>
#include <cmath>

#include "world/terrain.h"
#include "world/terrain_build.h"

namespace game {
namespace terrain_build {
namespace {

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

}  // namespace

float valueNoise(float x, float z, std::uint32_t seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    const auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
    const float tx = fade(x - fx), tz = fade(z - fz);
    const float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
    const float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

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

}  // namespace terrain_build

float naturalHeight(const TerrainParams& p, float x, float z) {
    float sum = 0, amplitude = 1, norm = 0;
    float frequency = 1.0f / p.hillWavelengthM;
    for (int o = 0; o < p.octaves; ++o) {
        sum += amplitude * terrain_build::valueNoise(x * frequency, z * frequency,
                                                     p.seed + 1013u * static_cast<unsigned>(o));
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    return p.baseHeightM + p.hillHeightM * sum / norm;
}

}  // namespace game
