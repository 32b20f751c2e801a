/*
 * Keeps a component's mass, flags and velocities in its own fields and passes them to a Bullet
 * body while that body is in the physics world. Enabling registers with the world and hands over
 * the stored velocities; disabling reads them back before leaving, so motion survives an off and
 * on cycle. Setters store first and then notify the world if a slot exists. Forces go straight to
 * Bullet and are dropped when the body is absent or kinematic.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_slots.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Null unless the slot exists and its body is in the world; callers then use stored values or do
// nothing.
btRigidBody* live(const RigidBody& rb) {
    return rb.slot_ && rb.slot_->inWorld ? rb.slot_->body.get() : nullptr;
}
}  // namespace

RigidBody::~RigidBody() {
    if (!slot_) return;
    // Looks the world up without assuming it still exists, and passes false because colliders are
    // not rehomed during teardown.
    if (auto* w = scene().findService<PhysicsWorld>()) w->removeBody(*this, false);
}

void RigidBody::OnEnable() {
    PhysicsWorld& world = scene().service<PhysicsWorld>();
    world.addBody(*this);
    // The velocities can only be applied once addBody has run.
    if (btRigidBody* b = live(*this); b && !kinematic_) {
        b->setLinearVelocity(toBt(pendingVelocity_));
        b->setAngularVelocity(toBt(pendingAngular_));
    }
}

void RigidBody::OnDisable() {
    if (btRigidBody* b = live(*this)) {
        pendingVelocity_ = fromBt(b->getLinearVelocity());
        pendingAngular_ = fromBt(b->getAngularVelocity());
    }
    if (slot_) scene().service<PhysicsWorld>().removeBody(*this);
}

void RigidBody::setMass(float kg) {
    // Written as a negated test so that NaN is rejected along with zero and negatives.
    if (!(kg > 0)) {
        reportProgrammerError("physics", "rigid body mass must be > 0");
        return;
    }
    mass_ = kg;
    if (slot_) scene().service<PhysicsWorld>().bodyChanged(*this);
}

void RigidBody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    if (slot_) scene().service<PhysicsWorld>().bodyChanged(*this);
}

void RigidBody::setConstraints(uint32_t flags) {
    constraints_ = flags;
    if (slot_) scene().service<PhysicsWorld>().bodyChanged(*this);
}

void RigidBody::setCenterOfMass(const Vec3& local) {
    com_ = local;
    if (slot_) {
        slot_->dirty = true;
        scene().service<PhysicsWorld>().bodyChanged(*this);
    }
}

Vec3 RigidBody::velocity() const {
    if (btRigidBody* b = live(*this)) return fromBt(b->getLinearVelocity());
    return pendingVelocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
    pendingVelocity_ = v;
    if (btRigidBody* b = live(*this); b && !kinematic_) {
        b->setLinearVelocity(toBt(v));
        // Setting a velocity does not wake a sleeping Bullet body, so it is activated explicitly.
        b->activate(true);
    }
}

Vec3 RigidBody::angularVelocity() const {
    if (btRigidBody* b = live(*this)) return fromBt(b->getAngularVelocity());
    return pendingAngular_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    pendingAngular_ = w;
    if (btRigidBody* b = live(*this); b && !kinematic_) {
        b->setAngularVelocity(toBt(w));
        b->activate(true);
    }
}

Vec3 RigidBody::pointVelocity(const Vec3& p) const {
    // Bullet wants the offset from the centre of mass in world axes: spin (0, 2, 0) at offset (3,
    // 0, 0) adds (0, 0, -6).
    if (btRigidBody* b = live(*this))
        return fromBt(b->getVelocityInLocalPoint(toBt(p) - b->getCenterOfMassPosition()));
    return pendingVelocity_;
}

Vec3 RigidBody::worldCenterOfMass() const {
    if (btRigidBody* b = live(*this)) return fromBt(b->getCenterOfMassPosition());
    return transform().transformPoint(com_);
}

float RigidBody::effectiveMass(const Vec3& p, const Vec3& dir) const {
    btRigidBody* b = live(*this);
    if (!b || kinematic_) return mass_;
    // The denominator is inverse mass plus the rotational give at p, for a unit dir. With 2 kg, a
    // push through the centre gives 0.5, hence 2 kg; off centre the result is smaller.
    const float denom = b->computeImpulseDenominator(toBt(p), toBt(dir));
    return denom > 0 ? 1.0f / denom : mass_;
}

void RigidBody::addForce(const Vec3& f, ForceMode mode) {
    btRigidBody* b = live(*this);
    if (!b || kinematic_) return;
    b->activate(true);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(toBt(f));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(toBt(f));
            break;
        case ForceMode::VelocityChange:
            // Scaling by mass cancels Bullet's division: 3 m/s on 1200 kg becomes 3600 N·s.
            b->applyCentralImpulse(toBt(f * mass_));
            break;
    }
}

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
    btRigidBody* b = live(*this);
    if (!b || kinematic_) return;
    b->activate(true);
    const btVector3 rel = toBt(p) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(toBt(f), rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(toBt(f), rel);
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(toBt(f * mass_), rel);
            break;
    }
}

void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
    btRigidBody* b = live(*this);
    if (!b || kinematic_) return;
    b->activate(true);
    if (mode == ForceMode::Force)
        b->applyTorque(toBt(t));
    else
        b->applyTorqueImpulse(toBt(t));
}

void RigidBody::teleport(const Vec3& position, const Quat& rotation) {
    transform().setPositionAndRotation(position, rotation);
    if (!slot_ || !slot_->body) return;
    // Bullet's origin is the centre of mass, so the offset is rotated and added: position (10, 2,
    // 0), no rotation and com_ (0, -0.5, 0) give (10, 1.5, 0).
    const btTransform pose(toBt(rotation), toBt(position + rotation * com_));
    slot_->body->setWorldTransform(pose);
    // Interpolation would otherwise still start from the old pose.
    slot_->body->setInterpolationWorldTransform(pose);
    slot_->body->activate(true);
    slot_->lastWritten = transform().localToWorldMatrix();
}

}  // namespace engine
