#pragma once
// A body that the physics world moves: it owns the colliders on its object and below it as one
// compound shape, writes its pose to the Transform after every step (dynamic) or follows the
// Transform (kinematic). Forces act on the next step.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// Movement a body is not allowed, combined as bit flags.
enum RigidbodyConstraints : uint32_t {
    kConstraintsNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class ForceMode {
    Force,           ///< newtons, over the step
    Impulse,         ///< newton-seconds, at once
    VelocityChange,  ///< m/s added at once, whatever the mass
};

class RigidBody final : public Component {
public:
    RigidBody() = default;
    ~RigidBody() override;

    float mass() const { return mass_; }
    /// Kilograms, > 0 (default 1).
    void setMass(float kg);
    bool isKinematic() const { return kinematic_; }
    /// Kinematic: held where its Transform puts it, pushes others, feels nothing.
    void setKinematic(bool kinematic);
    uint32_t constraints() const { return constraints_; }
    /// RigidbodyConstraints flags; kConstraintsNone clears them.
    void setConstraints(uint32_t flags);
    /// Local offset of the centre of mass from the object's origin, metres (default 0).
    Vec3 centerOfMass() const { return com_; }
    void setCenterOfMass(const Vec3& local);
    // Read when the body joins the world and whenever mass, kinematic or constraints change.
    float linearDamping = 0.0f;    ///< fraction of velocity lost per second, 0..1
    float angularDamping = 0.05f;  ///< fraction of angular velocity lost per second, 0..1

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  ///< radians per second, world axes
    void setAngularVelocity(const Vec3& w);
    /// Velocity of the body's material at a world point, m/s.
    Vec3 pointVelocity(const Vec3& worldPoint) const;
    /// World position of the centre of mass.
    Vec3 worldCenterOfMass() const;
    /// Mass an impulse along unit `dir` at a world point feels, rotation included, kg.
    float effectiveMass(const Vec3& worldPoint, const Vec3& dir) const;

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// Puts the body at a pose now (its Transform too), keeping its velocities.
    void teleport(const Vec3& position, const Quat& rotation);

    void OnEnable() override;
    void OnDisable() override;

    /// World-side record; owned by the physics world.
    struct BodySlot* slot_ = nullptr;

private:
    float mass_ = 1.0f;
    bool kinematic_ = false;
    uint32_t constraints_ = kConstraintsNone;
    Vec3 com_{0, 0, 0};
    // Values set before the body is in a world, applied when it joins.
    Vec3 pendingVelocity_{0, 0, 0};
    Vec3 pendingAngular_{0, 0, 0};
};

}  // namespace engine
