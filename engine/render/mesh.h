#pragma once
// Indexed triangles made in code: positions, normals, texture coordinates and an optional
// per-vertex colour (the terrain keeps its ground-texture weights there). Shared by reference
// between renderers; the renderer uploads it once and again whenever `version` changes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  ///< one per position, unit length
    std::vector<Vec2> uvs;      ///< one per position
    std::vector<Vec4> colors;   ///< empty, or one per position
    /// Three per triangle; seen from outside, cross(b - a, c - a) points along the normal.
    std::vector<uint32_t> indices;
    uint64_t version = 1;  ///< bump after changing the arrays
    /// For meshes that are only ever drawn (the ground): once the renderer holds its copy the
    /// arrays here are emptied, so the mesh is not kept twice. Not for meshes read again later.
    bool releaseAfterUpload = false;

    /// Empties the arrays and gives their memory back (clearing alone keeps it reserved).
    void releaseArrays();

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    Bounds bounds() const;
    /// Smooth normals from the triangles (area weighted).
    void recalculateNormals();
    /// Appends another mesh transformed by `m` (normals by its rotation part).
    void append(const Mesh& other, const Mat4& m = Mat4(1.0f));
    /// Empty when the arrays agree and every index is in range; else the first problem.
    std::string validate() const;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
