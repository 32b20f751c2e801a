/*
 * Builds flat grids and derives surface normals from the height differences between neighbouring
 * samples.
 */
#include "engine/core/height_grid.h"

#include <algorithm>

namespace engine {

HeightGrid HeightGrid::flat(int columns, int rows, float cellSize) {
    HeightGrid g;
    g.columns = std::max(2, columns);
    g.rows = std::max(2, rows);
    g.cellSize = cellSize;
    g.heights.assign(size_t(g.columns) * size_t(g.rows), 0.0f);
    return g;
}

Vec3 HeightGrid::normalAt(int x, int z) const {
    // At an edge the sample stands in for its missing neighbour, so the divisor shrinks from two
    // cells to one.
    const int xl = std::max(0, x - 1), xr = std::min(columns - 1, x + 1);
    const int zd = std::max(0, z - 1), zu = std::min(rows - 1, z + 1);
    const float dx = (at(xr, z) - at(xl, z)) / (float(xr - xl) * cellSize);
    const float dz = (at(x, zu) - at(x, zd)) / (float(zu - zd) * cellSize);
    return glm::normalize(Vec3(-dx, 1.0f, -dz));
}

}  // namespace engine
