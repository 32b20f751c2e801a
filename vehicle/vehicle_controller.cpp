#include "vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

void VehicleController::Describe(TypeInfo& t) {
    t.op("Park", &VehicleController::park);
    t.op("ResetVehicle", &VehicleController::reset);
    t.op("SetMaxDriveForce", &VehicleController::setMaxDriveForce);
}

void VehicleController::Awake() {
    body_ = gameObject().GetComponent<RigidBody>();
    // The speed is shared with the HUD and the penalties every step, not progress: it rides
    // along with the saves other values make, so driving alone never writes the file.
    engine().store().excludeFromAutosave(kSharedSpeedKey);
}

void VehicleController::OnEnable() {
    world_ = &scene().service<PhysicsWorld>();
    world_->addStepListener(this);
}

void VehicleController::OnDisable() {
    if (world_) world_->removeStepListener(this);
    world_ = nullptr;
}

// OnDisable clears world_, so a destroy that follows it does not remove the listener a second
// time.
void VehicleController::OnDestroy() {
    if (world_) world_->removeStepListener(this);
    world_ = nullptr;
}

// NaN and infinities become 0 first, because a clamp would let NaN through to the torques.
void VehicleController::setInputs(float steer, float throttle, float brake, float handbrake) {
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    steer_ = std::clamp(finite(steer), -1.0f, 1.0f);
    throttle_ = std::clamp(finite(throttle), -1.0f, 1.0f);
    brake_ = clamp01(finite(brake));
    handbrake_ = clamp01(finite(handbrake));
}

float VehicleController::forwardSpeed() const {
    if (!body_) return 0;
    return glm::dot(body_->velocity(), transform().forward());
}

// A non-finite force keeps the former value; a negative one becomes 0.
void VehicleController::setMaxDriveForce(float newtons) {
    if (std::isfinite(newtons)) maxDriveForce_ = std::max(0.0f, newtons);
}

// Steer and handbrake are fed back unchanged.
void VehicleController::park() {
    setInputs(steer_, 0, 1, handbrake_);
}

void VehicleController::reset() {
    if (!body_) return;
    const Vec3 f = transform().forward();
    const float heading = std::atan2(f.x, f.z);  // 0 along +Z, positive towards +X
    Quat upright = glm::angleAxis(heading, kUp);
    Vec3 at = transform().position() + kUp * resetLift;
    if (placeReset) placeReset(at, upright);
    body_->teleport(at, upright);
    body_->setVelocity(Vec3(0));
    body_->setAngularVelocity(Vec3(0));
    for (Wheel& w : wheels)
        if (w.collider) w.collider->resetState();
}

float VehicleController::steerLockDeg(float speedMps) const {
    const float v2 = speedMps * speedMps;
    if (!(fullLockPull > 0) || !(wheelBase > 0) || v2 < 1e-4f) return maxSteerAngleDeg;
    const float lock = glm::degrees(std::atan(fullLockPull * wheelBase / v2));
    return std::min(lock, maxSteerAngleDeg);
}

void VehicleController::FixedUpdate() {
    int driven = 0;
    for (const Wheel& w : wheels) driven += (w.drives && w.collider) ? 1 : 0;
    const float speed = std::fabs(forwardSpeed());
    const float lock = steerLockDeg(speed);
    for (Wheel& w : wheels) {
        if (!w.collider) continue;
        WheelCollider& c = *w.collider;
        c.steerAngle = w.steers ? steer_ * lock : 0.0f;
        // The drive fades out at the top speed, of the bus or of a driven wheel's rim,
        // whichever is faster: a wheel spinning on ice is held to what the engine can turn
        // it at instead of winding up without end.
        const float rim = c.rpm() / 9.5492966f * c.radius * (throttle_ < 0 ? -1.0f : 1.0f);
        const float fade =
            std::clamp((topSpeed - std::max(speed, rim)) / (0.15f * topSpeed), 0.0f, 1.0f);
        c.motorTorque = (w.drives && driven > 0)
                            ? throttle_ * maxDriveForce_ * fade * c.radius / float(driven)
                            : 0.0f;
        c.brakeTorque =
            brake_ * maxBrakeTorque + (w.handbrake ? handbrake_ * maxHandbrakeTorque : 0.0f);
    }
}

void VehicleController::afterPhysicsStep(float) {
    if (!isActiveAndEnabled()) return;
    engine().store().setFloat(kSharedSpeedKey, forwardSpeed());
    for (Wheel& w : wheels) {
        if (!w.collider || !w.visual) continue;
        Vec3 p;
        Quat q;
        w.collider->GetWorldPose(p, q);
        w.visual->setPositionAndRotation(p, q);
    }
}

}  // namespace engine
