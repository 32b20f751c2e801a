#pragma once
// Ground heights on a regular grid in the XZ plane: the one shape of height data that the
// terrain mesh builder, the terrain collider and a level's ground share. Sample (x, z) lies
// at origin + (x * cellSize, heights[z * columns + x], z * cellSize): columns run along +X,
// rows along +Z. Other per-sample fields of the same size (road and mud masks, a water level)
// are read through the same bilinear sampler.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct HeightGrid {
    int columns = 2;        ///< samples along +X, at least 2 to span a cell
    int rows = 2;           ///< samples along +Z, at least 2 to span a cell
    float cellSize = 1.0f;  ///< metres between neighbouring samples
    Vec3 origin{0, 0, 0};   ///< position of sample (0, 0); heights are above origin.y
    std::vector<float>
        heights;  ///< rows × columns, row-major (index = row * columns + column), metres

    static HeightGrid flat(int columns, int rows, float cellSize);

    size_t index(int x, int z) const { return size_t(z) * size_t(columns) + size_t(x); }
    float at(int x, int z) const { return heights[index(x, z)]; }
    float& at(int x, int z) { return heights[index(x, z)]; }
    /// Span of the grid from the first sample to the last along X and Z, metres.
    Vec2 extent() const { return {float(columns - 1) * cellSize, float(rows - 1) * cellSize}; }
    /// True when the heights fill the grid and it spans at least one cell.
    bool valid() const {
        return columns >= 2 && rows >= 2 && cellSize > 0 &&
               heights.size() == size_t(columns) * size_t(rows);
    }

    /// Height at (x, z), bilinear between samples and clamped to the grid's edge, metres.
    float heightAt(float x, float z) const { return origin.y + sample(heights, x, z); }
    /// Any per-sample field of the grid's size at (x, z), bilinear and clamped to the edge;
    /// `scale` turns a stored value into the field's unit (1/255 for a byte mask). 0 for a
    /// field that does not fill the grid.
    template <class T>
    float sample(const std::vector<T>& field, float x, float z, float scale = 1.0f) const;
    /// Unit normal at sample (x, z) from its neighbours (one-sided at the edge).
    Vec3 normalAt(int x, int z) const;
};

template <class T>
float HeightGrid::sample(const std::vector<T>& field, float x, float z, float scale) const {
    if (columns < 1 || rows < 1 || cellSize <= 0 || field.size() < size_t(columns) * size_t(rows))
        return 0;
    const float fx = std::clamp((x - origin.x) / cellSize, 0.0f, float(columns - 1));
    const float fz = std::clamp((z - origin.z) / cellSize, 0.0f, float(rows - 1));
    const int ix = std::min(int(fx), std::max(0, columns - 2));
    const int iz = std::min(int(fz), std::max(0, rows - 2));
    const int ix1 = std::min(ix + 1, columns - 1), iz1 = std::min(iz + 1, rows - 1);
    const float tx = fx - float(ix), tz = fz - float(iz);
    auto v = [&](int i, int k) { return float(field[index(i, k)]) * scale; };
    const float a = v(ix, iz) + (v(ix1, iz) - v(ix, iz)) * tx;
    const float b = v(ix, iz1) + (v(ix1, iz1) - v(ix, iz1)) * tx;
    return a + (b - a) * tz;
}

}  // namespace engine
