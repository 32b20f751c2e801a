#pragma once
// The bus's driving component: takes steer, throttle, brake and handbrake from the drive
// controls, turns them into torques and steer angles on its wheel colliders every physics
// step, and after each step publishes the bus's signed forward speed under "BusSpeed" (a
// value that rides along with the store's saves but makes none of its own).
//
// Drive force to wheel torque: at full throttle the driven wheels together push with
// maxDriveForce newtons, shared equally, so each driven wheel gets
//     motorTorque = throttle · maxDriveForce · radius / drivenWheelCount
// newton-metres. The push fades linearly to nothing between 85 % and 100 % of topSpeed.
//
// Steering lock narrows with speed, as a driver's hands do: a full lock stays up to the speed
// at which it would pull the bus sideways harder than fullLockPull, and above it the lock is
// the angle that pulls exactly that much (for a wheel angle δ the bus turns on a radius of
// wheelBase / tan δ, so the pull is v² · tan δ / wheelBase). A bus at walking pace turns on
// full lock; at top speed full lock is a few degrees.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace engine {

class RigidBody;
class WheelCollider;

class VehicleController final : public Component, public PhysicsStepListener {
public:
    struct Wheel {
        Handle<WheelCollider> collider;
        Handle<Transform> visual;  ///< mesh moved to the wheel's pose after each step (optional)
        bool steers = false;       ///< turned by the steer input
        bool drives = false;       ///< gets motor torque
        bool handbrake = false;    ///< held by the handbrake
    };
    std::vector<Wheel> wheels;

    /// The store key the speed is published under, m/s.
    static constexpr std::string_view kSharedSpeedKey = "BusSpeed";

    float maxSteerAngleDeg = 35.0f;       ///< wheel angle at full lock, degrees
    float wheelBase = 6.0f;               ///< front to rear axle, metres
    float fullLockPull = 4.5f;            ///< m/s² sideways a full lock asks for at speed
    float maxBrakeTorque = 16000.0f;      ///< per wheel at full brake, N·m
    float maxHandbrakeTorque = 20000.0f;  ///< per handbrake wheel at full handbrake, N·m
    float topSpeed = 25.0f;               ///< m/s where the drive force has faded to 0
    float resetLift = 1.6f;               ///< metres a reset lifts the bus

    /// Inputs, clamped: steer −1..1 (positive right), throttle −1..1 (negative backwards),
    /// brake 0..1, handbrake 0..1. Used from the next physics step.
    void setInputs(float steer, float throttle, float brake, float handbrake);
    float steerInput() const { return steer_; }
    float throttleInput() const { return throttle_; }
    float brakeInput() const { return brake_; }
    float handbrakeInput() const { return handbrake_; }

    /// Wheel angle of a full lock at `speedMps` (either sign), degrees.
    float steerLockDeg(float speedMps) const;

    /// Signed speed along the bus's forward axis, m/s.
    float forwardSpeed() const;
    /// Upright on the current heading (pitch and roll 0), lifted resetLift, velocities 0; or
    /// where placeReset moves that pose to.
    void reset();
    /// The level's say in where a reset stands the bus: given the righted, lifted pose, may
    /// move it (to the road, clear of solids). Empty: the righted pose.
    std::function<void(Vec3& position, Quat& rotation)> placeReset;
    /// Newtons at full throttle (default 30000; power zones give 45000).
    void setMaxDriveForce(float newtons);
    float maxDriveForce() const { return maxDriveForce_; }
    /// Throttle 0, brake 1: a bus nobody drives stays put.
    void park();

    RigidBody* body() const { return body_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void afterPhysicsStep(float dt) override;
    static void Describe(TypeInfo& t);

private:
    Handle<RigidBody> body_;
    PhysicsWorld* world_ = nullptr;
    float steer_ = 0, throttle_ = 0, brake_ = 0, handbrake_ = 0;
    float maxDriveForce_ = 30000.0f;
};

}  // namespace engine
