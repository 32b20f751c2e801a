#pragma once
// A shape from mesh data: the convex hull of the points (may move with a body), or the exact
// triangles (static scenery only: under a rigid body it is left out, with a warning).

#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class MeshCollider final : public Collider {
public:
    std::vector<Vec3> vertices;     ///< points in the object's frame, metres
    std::vector<uint32_t> indices;  ///< three per triangle (triangle mesh only)
    bool convex = false;            ///< hull of the points instead of the triangles (default false)

    ShapeDesc shape() const override {
        ShapeDesc d;
        d.kind = convex ? ShapeDesc::Kind::ConvexMesh : ShapeDesc::Kind::TriangleMesh;
        d.vertices = &vertices;
        d.indices = &indices;
        return d;
    }
};

}  // namespace engine
