#pragma once
// Meshes made in code: primitives, terrain from a heightfield and ribbons along a path.
// Every mesh comes out indexed, with unit normals and texture coordinates, its triangles
// facing outwards (cross(b - a, c - a) along the normal).

#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

/// Heights on a regular grid in the XZ plane, with an optional road mask of the same size.
struct Heightfield {
    int columns = 2;              ///< samples along X, >= 2
    int rows = 2;                 ///< samples along Z, >= 2
    float cellSize = 1.0f;        ///< metres between samples
    Vec3 origin{0, 0, 0};         ///< world position of sample (0, 0)
    std::vector<float> heights;   ///< metres, row-major (z * columns + x)
    std::vector<float> roadMask;  ///< 0..1 per sample; empty: no road

    static Heightfield flat(int columns, int rows, float cellSize);
    float at(int x, int z) const { return heights[size_t(z) * size_t(columns) + size_t(x)]; }
    float& at(int x, int z) { return heights[size_t(z) * size_t(columns) + size_t(x)]; }
    /// Bilinear height at world (x, z), clamped to the grid.
    float heightAt(float worldX, float worldZ) const;
    Vec3 normalAt(int x, int z) const;
};

namespace mesh_kit {

/// Axis-aligned box centred on the origin.
MeshPtr box(Vec3 size = Vec3(1));
/// Upright cylinder (along Y) centred on the origin, with caps.
MeshPtr cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
MeshPtr sphere(float radius = 0.5f, int segments = 16, int rings = 10);
/// Flat rectangle in the XZ plane facing up, centred on the origin; `uvRepeat` tiles.
MeshPtr plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1,
              float uvRepeat = 1.0f);
/// Terrain over a heightfield. Vertex colour holds ground-texture weights: r grass, g rock
/// (steep or high), b road (the road mask); they sum to 1. `rockSlope` is the slope (1 - n.y)
/// where rock takes over, `rockHeight` the height in metres above which it does.
MeshPtr terrain(const Heightfield& field, float uvPerMetre = 0.1f, float rockSlope = 0.25f,
                float rockHeight = 1e9f);
/// A flat strip of `width` metres along a polyline (roads, rails), `lift` metres above the
/// points; u runs across, v along the path at `vPerMetre`.
MeshPtr ribbon(const std::vector<Vec3>& path, float width, float vPerMetre = 0.1f,
               float lift = 0.02f);

}  // namespace mesh_kit
}  // namespace engine
