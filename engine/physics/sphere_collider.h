#pragma once
// A ball around the collider's centre.

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  ///< metres

    ShapeDesc shape() const override {
        ShapeDesc d;
        d.kind = ShapeDesc::Kind::Sphere;
        d.radius = radius;
        return d;
    }
};

}  // namespace engine
