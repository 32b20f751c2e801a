#pragma once
// Base of every collision shape on an object. A collider on an object (or below one) that has
// a rigid body becomes part of that body's compound shape and still reports itself in events;
// a collider with no body above it is static. Triggers never push; they report enter and exit.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/height_grid.h"
#include "engine/core/math.h"

namespace engine {

class RigidBody;

/// What a collider's shape is, in the collider object's own frame, before its scale.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh, Heightfield };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};   ///< box edge lengths, metres
    float radius = 0.5f;  ///< sphere and capsule radius, metres
    float height = 2.0f;  ///< capsule length end to end along local Y, metres
    const std::vector<Vec3>* vertices = nullptr;     ///< mesh points, local metres
    const std::vector<uint32_t>* indices = nullptr;  ///< triangle mesh: three per triangle
    std::shared_ptr<const HeightGrid> grid;          ///< heightfield, kept alive by the shape
};

class Collider : public Component {
public:
    bool isTrigger = false;    ///< reports enter/exit, never collides (default false)
    Vec3 center{0, 0, 0};      ///< shape offset in the object's frame, metres
    float friction = 0.8f;     ///< Coulomb friction of the surface, dimensionless
    float restitution = 0.0f;  ///< bounce, 0..1

    /// The rigid body this collider belongs to, or null when it is static.
    RigidBody* attachedRigidbody() const;

    /// The shape, in the object's frame. The world reads it before its next step after the
    /// collider is enabled; to change it later, disable and enable the collider.
    virtual ShapeDesc shape() const = 0;

    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;

    /// World-side record; owned by the physics world.
    struct Slot* slot_ = nullptr;
};

}  // namespace engine
