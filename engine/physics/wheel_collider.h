#pragma once
// One wheel of a vehicle: a ray cast down from the wheel's mount point gives the suspension
// compression; a spring-damper pushes the body up, and a tyre turns the wheel's spin and the
// ground speed into a drive/brake force and a side force. The object carrying this component
// sits at the top of the suspension travel, below (or on) the object of the rigid body.
//
// The tyre: longitudinal slip ratio and slip angle each go through a saturating curve
// F = mu · Fz · tanh(slip / peak); the pair is kept inside the friction circle, and each is
// limited to the force that would stop the slip in one step, so a parked vehicle holds on a
// slope and a stiff tyre cannot overshoot at 50 Hz. A braked wheel that stands keeps to the
// spot where it stopped.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RigidBody;

/// What the suspension ray found.
struct WheelRayHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0.0f;  ///< metres from the ray's origin
    float friction = 1.0f;  ///< the ground's friction factor
};

/// Casts the suspension ray: origin, unit direction, length; true and `hit` filled on a hit.
using WheelRayCaster = std::function<bool(const Vec3& origin, const Vec3& direction,
                                          float maxDistance, WheelRayHit& hit)>;

class WheelCollider final : public Component {
public:
    // Set-up.
    float radius = 0.5f;              ///< metres
    float mass = 80.0f;               ///< kilograms (spin inertia 0.5 · m · r²)
    float suspensionDistance = 0.3f;  ///< suspension travel below the mount point, metres
    float spring = 250000.0f;         ///< N/m
    float damper = 20000.0f;          ///< N·s/m
    float forwardFriction = 1.0f;     ///< peak longitudinal grip mu, dimensionless
    float sidewaysFriction = 1.0f;    ///< peak lateral grip mu, dimensionless
    float slipRatioPeak = 0.12f;  ///< slip ratio where the forward curve bends over, dimensionless
    float slipAnglePeak = 0.14f;  ///< slip angle where the side curve bends over, radians
    float rollingResistance = 0.012f;  ///< fraction of the load that resists rolling

    // Control, read on the next step.
    float motorTorque = 0.0f;  ///< N·m, positive drives forward
    float brakeTorque = 0.0f;  ///< N·m, >= 0
    float steerAngle = 0.0f;   ///< degrees about the mount's up axis, positive turns right

    /// Wheel forces are integrated in `stepsBelow` sub-steps per physics step while the body
    /// is slower than `speedThreshold` m/s, else in `stepsAbove` (defaults 5 m/s, 5, 1).
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);
    int substepsFor(float speed) const {
        return speed < substepThreshold_ ? stepsBelow_ : stepsAbove_;
    }

    // State.
    /// Spin in revolutions per minute, positive rolling forward.
    float rpm() const { return omega_ * 9.5492966f; }
    bool isGrounded() const { return grounded_; }
    /// Wheel centre and rotation (steer, then spin about the axle) in world space.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    /// Current suspension compression, metres (0 = fully extended).
    float compression() const { return compression_; }
    /// Last load the wheel put on the ground, newtons.
    float load() const { return load_; }
    /// Last tyre slips: forward ratio and side angle (radians).
    float forwardSlip() const { return slipRatio_; }
    float sidewaysSlip() const { return slipAngle_; }

    /// Replaces the ground query (tests); an empty function restores the physics world's ray.
    void setRayCaster(WheelRayCaster caster) { caster_ = std::move(caster); }

    ~WheelCollider() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Called by the physics world before its step: casts, computes and applies the forces.
    void physicsStep(float dt, int groundedWheelsOfBody);
    /// Called by the physics world: whether the last ray found ground (to share the load).
    bool castGround();
    RigidBody* body() const { return body_; }
    /// Set by the physics world: the body this wheel pushes (null when there is none).
    void attachBody(RigidBody* body) { body_ = body; }
    /// Stops the wheel's spin and forgets the suspension's last travel (vehicle reset).
    void resetState();

private:
    WheelRayCaster caster_;
    RigidBody* body_ = nullptr;
    WheelRayHit hit_;
    bool grounded_ = false;
    float compression_ = 0.0f;
    float lastCompression_ = 0.0f;
    float load_ = 0.0f;
    float omega_ = 0.0f;      ///< rad/s
    float spinAngle_ = 0.0f;  ///< radians, kept in [0, 2π)
    float slipRatio_ = 0.0f;
    float slipAngle_ = 0.0f;
    float substepThreshold_ = 5.0f;
    int stepsBelow_ = 5;
    int stepsAbove_ = 1;
    bool hadContact_ = false;
    bool anchored_ = false;  ///< standing braked: holding on to anchor_
    Vec3 anchor_{0, 0, 0};
};

}  // namespace engine
