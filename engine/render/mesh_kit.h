#pragma once
// Meshes made in code: primitives, terrain from a height grid and ribbons along a path.
// Every mesh comes out indexed, with unit normals and texture coordinates, its triangles
// facing outwards (cross(b - a, c - a) along the normal).

#include <functional>
#include <vector>

#include "engine/core/height_grid.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

/// How terrain vertices are coloured: vertex colour holds ground-texture weights, r grass,
/// g rock (steep or high), b road or bare dirt; they sum to 1.
struct TerrainPaint {
    float uvPerMetre = 0.1f;  ///< texture repeats per metre
    float rockSlope = 0.25f;  ///< slope (1 - n.y) where rock takes over
    float rockHeight = 1e9f;  ///< metres above which the ground is rock
    /// Road weight 0..1 at sample (column, row); empty: no road.
    std::function<float(int x, int z)> road;
    /// Share 0..1 of grass and rock turned to dirt at a sample (mud, trampled ground); empty: none.
    std::function<float(int x, int z)> dirt;
};

/// Which samples of a grid a terrain mesh covers, and how finely. Inside, the mesh has a
/// vertex every `step` samples; along each edge every `edgeStep[side]` samples. Two patches
/// that give their shared edge the same step meet without a crack whatever their inner steps,
/// which is what lets a far patch swap to a coarser mesh while its neighbour stays fine.
struct TerrainPatch {
    int x0 = 0, z0 = 0;            ///< first sample (column, row)
    int cellsX = -1, cellsZ = -1;  ///< cells covered; -1: up to the grid's last sample
    int step = 1;                  ///< samples per mesh cell inside
    /// Samples per segment along the -Z, +Z, -X and +X edges; 0: `step`.
    int edgeStep[4] = {0, 0, 0, 0};
    /// True: x and z are measured from the patch's first sample (an object placed there
    /// draws it in place); false: positions are in the grid's frame, origin included.
    bool relative = false;
};

namespace mesh_kit {

/// Axis-aligned box centred on the origin.
MeshPtr box(Vec3 size = Vec3(1));
/// Upright cylinder (along Y) centred on the origin, with caps.
MeshPtr cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
/// Box centred on the origin whose four upright edges are rounded to `radius` (at most half
/// the shorter side) with `cornerSegments` facets each; top and bottom stay flat.
MeshPtr roundedBox(Vec3 size, float radius, int cornerSegments = 3);
MeshPtr sphere(float radius = 0.5f, int segments = 16, int rings = 10);
/// Flat rectangle in the XZ plane facing up, centred on the origin; `uvRepeat` tiles.
MeshPtr plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1,
              float uvRepeat = 1.0f);
/// Terrain over a height grid (or a patch of it), painted by `paint`. Every vertex is a
/// sample of the grid at its own height, with the grid's normal there.
MeshPtr terrain(const HeightGrid& grid, const TerrainPaint& paint = {},
                const TerrainPatch& patch = {});
/// A flat strip of `width` metres along a polyline (roads, rails), `lift` metres above the
/// points; u runs across, v along the path at `vPerMetre`.
MeshPtr ribbon(const std::vector<Vec3>& path, float width, float vPerMetre = 0.1f,
               float lift = 0.02f);

}  // namespace mesh_kit
}  // namespace engine
