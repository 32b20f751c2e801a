#pragma once
// Sets its body's centre of mass on the first frame.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class RigidBody;
}

namespace game {

class CentreOfMass final : public engine::Component {
public:
    engine::Vec3 com{0, 0, 0};  ///< in the body's local frame, metres
    engine::Handle<engine::RigidBody> rb;

    void Start() override;
};

}  // namespace game
