#pragma once
// Ties this object's rigid body to another body (or to the world): welded (fixed), turning
// about one axis (hinge: doors, barriers) or about a point (ball: a trailer hitch).

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class RigidBody;

class Joint final : public Component {
public:
    enum class Type { Fixed, Hinge, Ball };

    Type type = Type::Ball;           ///< kind of joint (default ball)
    Handle<RigidBody> connectedBody;  ///< the other body; null ties to the world
    Vec3 anchor{0, 0, 0};             ///< joint point in this object's frame, metres
    Vec3 axis{1, 0, 0};               ///< hinge axis in this object's frame

    ~Joint() override;
    void OnEnable() override;
    void OnDisable() override;

    struct JointSlot* slot_ = nullptr;  ///< world-side record
};

}  // namespace engine
