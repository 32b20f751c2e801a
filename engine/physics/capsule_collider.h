#pragma once
// A capsule standing along the object's local Y axis (passengers, posts).

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;  ///< metres
    float height = 2.0f;  ///< end to end, caps included, metres; at least 2 × radius

    ShapeDesc shape() const override {
        ShapeDesc d;
        d.kind = ShapeDesc::Kind::Capsule;
        d.radius = radius;
        d.height = height;
        return d;
    }
};

}  // namespace engine
