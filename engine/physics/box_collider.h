#pragma once
// A box around the collider's centre: bus bodies, crates, trigger volumes at stops.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vec3 size{1, 1, 1};  ///< edge lengths in the object's frame, metres

    ShapeDesc shape() const override {
        ShapeDesc d;
        d.kind = ShapeDesc::Kind::Box;
        d.size = size;
        return d;
    }
};

}  // namespace engine
