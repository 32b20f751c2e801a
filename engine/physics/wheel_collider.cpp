#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530718f;
// Below these speeds the slip is measured against the floor value, so a standing vehicle
// gets full static grip from the smallest creep instead of a division by nothing.
constexpr float kSlipFloorSpeed = 0.1f;  // m/s
// Share of a contact's effective mass a wheel may stop in one step: the wheels of one body
// push together and rotation couples them, so each takes a little less than its share.
constexpr float kMassShare = 0.85f;
// A braked wheel standing (slower than kHoldSpeed m/s) remembers where it stands and pulls
// back kHoldGain of its drift each step, so a parked bus does not creep down a slope; past
// kHoldSlack metres it has slid and takes the new spot.
constexpr float kHoldSpeed = 0.3f;
constexpr float kHoldGain = 0.3f;
constexpr float kHoldSlack = 0.25f;

float signOf(float v) {
    return v < 0 ? -1.0f : 1.0f;
}
}  // namespace

WheelCollider::~WheelCollider() {
    if (auto* w = scene().findService<PhysicsWorld>()) w->removeWheel(*this);
}

void WheelCollider::OnEnable() {
    scene().service<PhysicsWorld>().addWheel(*this);
}

void WheelCollider::OnDisable() {
    if (auto* w = scene().findService<PhysicsWorld>()) w->removeWheel(*this);
    grounded_ = false;
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
    substepThreshold_ = std::max(0.0f, speedThreshold);
    stepsBelow_ = std::clamp(stepsBelow, 1, 100);
    stepsAbove_ = std::clamp(stepsAbove, 1, 100);
}

void WheelCollider::resetState() {
    omega_ = 0;
    hadContact_ = false;
    anchored_ = false;
    compression_ = lastCompression_ = 0;
    slipRatio_ = slipAngle_ = 0;
}

bool WheelCollider::castGround() {
    if (!body_) return grounded_ = false;
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Vec3 down = -t.up();
    const float length = suspensionDistance + radius;
    WheelRayHit h;
    bool hit = false;
    if (caster_) {
        hit = caster_(origin, down, length, h);
    } else {
        RaycastHit r;
        hit = scene().service<PhysicsWorld>().raycast(origin, down, length, r, body_);
        if (hit) {
            h.point = r.point;
            h.normal = r.normal;
            h.distance = r.distance;
            h.friction = r.collider ? r.collider->friction : 1.0f;
        }
    }
    grounded_ = hit && h.distance <= length;
    if (grounded_) {
        hit_ = h;
        compression_ = length - h.distance;
    } else {
        compression_ = 0;
    }
    return grounded_;
}

void WheelCollider::physicsStep(float dt, int groundedWheels) {
    const float inertia = std::max(1e-3f, 0.5f * mass * radius * radius);
    const int steps = std::max(1, substepsFor(body_ ? glm::length(body_->velocity()) : 0.0f));
    const float h = dt / float(steps);
    auto spin = [&] { spinAngle_ = std::fmod(spinAngle_ + omega_ * dt, kTwoPi); };

    if (body_ && body_->isKinematic()) {
        // A body held in place holds its wheels too: a throttle held meanwhile must not wind
        // them up to launch the vehicle when it is let go.
        omega_ = 0;
        load_ = 0;
        slipRatio_ = slipAngle_ = 0;
        hadContact_ = false;
        anchored_ = false;
        lastCompression_ = compression_;
        return;
    }
    if (!body_ || !grounded_) {
        // In the air the wheel spins up under the motor and stops under the brake.
        for (int k = 0; k < steps; ++k) {
            omega_ += motorTorque / inertia * h;
            omega_ = moveTowards(omega_, 0.0f, std::max(0.0f, brakeTorque) / inertia * h);
        }
        load_ = 0;
        slipRatio_ = slipAngle_ = 0;
        hadContact_ = false;
        anchored_ = false;
        lastCompression_ = compression_;
        spin();
        return;
    }
    RigidBody& rb = *body_;
    const Transform& t = transform();
    const Vec3 up = t.up();

    // Suspension: spring on the travel, damper on its rate, a stiff stop past full travel.
    const float rate = hadContact_ ? (compression_ - lastCompression_) / dt : 0.0f;
    lastCompression_ = compression_;
    hadContact_ = true;
    float fz = spring * compression_ + damper * rate;
    if (compression_ > suspensionDistance)
        fz += 10.0f * spring * (compression_ - suspensionDistance);
    fz = std::max(0.0f, fz);
    load_ = fz;

    // Tyre axes on the ground plane.
    const Vec3 n = hit_.normal;
    const Quat steer = t.rotation() * glm::angleAxis(glm::radians(steerAngle), kUp);
    Vec3 fwd = steer * kForward;
    fwd -= n * glm::dot(fwd, n);
    const float fl = glm::length(fwd);
    fwd = fl > 1e-5f ? fwd / fl : steer * kForward;
    const Vec3 side = glm::cross(n, fwd);  // +X for a level wheel facing +Z

    // Ground speed at the contact, with this step's gravity already in it so a braked
    // vehicle on a slope is held rather than allowed one step of creep.
    const Vec3 p = hit_.point;
    const Vec3 g = scene().service<PhysicsWorld>().gravity();
    const Vec3 v = rb.pointVelocity(p) + g * dt;
    float vLong = glm::dot(v, fwd);
    float vLat = glm::dot(v, side);
    const float inertiaTorqueToStop = std::fabs(omega_) * inertia / dt;
    if (brakeTorque > 0 && inertiaTorqueToStop <= brakeTorque && std::fabs(vLong) < kHoldSpeed &&
        std::fabs(vLat) < kHoldSpeed) {
        if (!anchored_ || glm::length(p - anchor_) > kHoldSlack) anchor_ = p;
        anchored_ = true;
        const Vec3 drift = p - anchor_;
        vLong += kHoldGain * glm::dot(drift, fwd) / dt;
        vLat += kHoldGain * glm::dot(drift, side) / dt;
    } else {
        anchored_ = false;
    }
    const float share = kMassShare / float(std::max(1, groundedWheels));
    const float mLong = std::max(1.0f, rb.effectiveMass(p, fwd) * share);
    const float mLat = std::max(1.0f, rb.effectiveMass(p, side) * share);
    const float mu = hit_.friction;
    const float maxLong = forwardFriction * mu * fz;
    const float maxLat = sidewaysFriction * mu * fz;

    // Side force: saturating in slip angle, never more than stops the side slip this step.
    slipAngle_ = std::atan2(vLat, std::max(std::fabs(vLong), kSlipFloorSpeed));
    float fLat = -maxLat * std::tanh(slipAngle_ / slipAnglePeak);
    fLat = signOf(fLat) * std::min(std::fabs(fLat), mLat * std::fabs(vLat) / dt);

    // Drive and brake: the wheel's spin is stiff against the ground, so it is integrated in
    // sub-steps with the ground speed it produces.
    float fLongSum = 0;
    const float brake = std::max(0.0f, brakeTorque);
    for (int k = 0; k < steps; ++k) {
        omega_ += motorTorque / inertia * h;
        omega_ = moveTowards(omega_, 0.0f, rollingResistance * fz * radius / inertia * h);
        // A brake strong enough to stop the wheel this sub-step holds it: the tyre then works
        // against the locked wheel alone.
        bool locked = false;
        if (brake > 0) {
            if (std::fabs(omega_) * inertia / h <= brake) {
                omega_ = 0;
                locked = true;
            } else {
                omega_ -= signOf(omega_) * brake / inertia * h;
            }
        }
        const float slip = omega_ * radius - vLong;
        slipRatio_ = slip / std::max(std::fabs(vLong), kSlipFloorSpeed);
        float f = maxLong * std::tanh(slipRatio_ / slipRatioPeak);
        const float inv = 1.0f / mLong + (locked ? 0.0f : radius * radius / inertia);
        f = signOf(f) * std::min(std::fabs(f), std::fabs(slip) / (inv * h));
        if (locked) {
            // What the brake cannot react turns the wheel.
            const float excess = std::fabs(f * radius) - brake;
            if (excess > 0) omega_ -= signOf(f) * excess / inertia * h;
        } else {
            omega_ -= f * radius / inertia * h;
        }
        vLong += f / mLong * h;
        fLongSum += f;
    }
    float fLong = fLongSum / float(steps);

    // Friction ellipse: together the two forces stay inside the grip.
    const float e = (maxLong > 0 ? (fLong / maxLong) * (fLong / maxLong) : 0) +
                    (maxLat > 0 ? (fLat / maxLat) * (fLat / maxLat) : 0);
    if (e > 1) {
        const float s = 1.0f / std::sqrt(e);
        fLong *= s;
        fLat *= s;
    }
    rb.addForceAtPosition(up * fz + fwd * fLong + side * fLat, p);
    spin();
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    const float drop =
        grounded_ ? std::max(0.0f, suspensionDistance - compression_) : suspensionDistance;
    position = t.position() - t.up() * drop;
    rotation = t.rotation() * glm::angleAxis(glm::radians(steerAngle), kUp) *
               glm::angleAxis(spinAngle_, kRight);
}

}  // namespace engine
