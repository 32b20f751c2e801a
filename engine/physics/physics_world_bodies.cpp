// Bodies: their compounds and mass settings, and their sync with the Transforms around the
// step, with the recovery of a body that turned non-finite.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

namespace {

// Compares exactly, so the smallest change counts as a move. A NaN differs even from itself, so a
// broken matrix never passes as unchanged and reaches the finite check in syncIn.
bool sameMatrix(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        if (a[c] != b[c]) return false;
    return true;
}

}  // namespace

// Puts the component's settings into the existing Bullet body. The body leaves the world and is
// added again at the end because Bullet sorts it by static, kinematic or dynamic, and hands it
// gravity, when it is added.
void PhysicsWorld::Impl::applySettings(BodySlot& b) {
    RigidBody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.inWorld) world.removeRigidBody(&body);
    const btVector3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(&b.empty)
                                                 : static_cast<btCollisionShape*>(b.compound.get());
    body.setCollisionShape(shape);
    if (rb.isKinematic()) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        if (b.children.empty()) {
            // Without colliders there is no extent to derive inertia from, so the mass is used on
            // each axis: 50 kg gives 50 kg·m².
            inertia = btVector3(1, 1, 1) * rb.mass();
        } else {
            shape->calculateLocalInertia(rb.mass(), inertia);
        }
        body.setMassProps(rb.mass(), inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Forced, because setActivationState ignores a change away from DISABLE_DEACTIVATION,
        // which a body that was kinematic still carries.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
    }
    body.updateInertiaTensor();
    const uint32_t c = rb.constraints();
    // A factor of 0 blocks an axis and 1 frees it: freezing position X and rotation Y gives (0, 1,
    // 1) here and (1, 0, 1) below.
    body.setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1,
                                   c & kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1,
                                    c & kFreezeRotationZ ? 0 : 1));
    // Per-second fractions to Bullet's per-second damping.
    body.setDamping(std::clamp(rb.linearDamping, 0.0f, 1.0f),
                    std::clamp(rb.angularDamping, 0.0f, 1.0f));
    if (!b.children.empty()) {
        // Bullet keeps one friction and bounce per body, so the first child's are taken: children
        // with 0.8 and 0.2 give 0.8.
        body.setFriction(b.children.front()->collider->friction);
        body.setRestitution(b.children.front()->collider->restitution);
    }
    if (rb.isKinematic()) {
        // Not in the static group: a frozen bus must still be seen by the trigger it stands in.
        // Kinematic against static solids gives nothing but contact work, so they never pair.
        world.addRigidBody(&body,
                           btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    } else {
        world.addRigidBody(&body);
    }
    b.inWorld = true;
}

// Makes a new compound from the children and places the body at the object's pose. Bullet turns a
// body about its origin, so that origin is the centre of mass and the children are shifted back by
// it. Settings are applied last, which also points the body at the new compound.
void PhysicsWorld::Impl::rebuild(BodySlot& b) {
    RigidBody& rb = *b.rb;
    const Transform& t = rb.transform();
    const Vec3 objPos = t.position();
    const Quat objRot = t.rotation();
    const Quat invRot = glm::inverse(objRot);
    if (b.compound) retiredCompounds.push_back(std::move(b.compound));
    b.compound = std::make_unique<btCompoundShape>(true, int(b.children.size()));
    for (size_t i = 0; i < b.children.size(); ++i) {
        Slot& s = *b.children[i];
        const Transform& ct = s.collider->transform();
        const Quat relRot = invRot * ct.rotation();
        // Unrotated example: object at x 10, collider at 12, centre of mass 0.5. The child sits at
        // 12 − 10 − 0.5 = 1.5 and the body at 10.5, which puts the shape back at 12.
        const Vec3 relPos = invRot * (ct.position() - objPos) - rb.centerOfMass();
        b.compound->addChildShape(btTransform(toBt(relRot), toBt(relPos)) * s.offset,
                                  s.shape.get());
        s.childIndex = int(i);
    }
    const btTransform pose(toBt(objRot), toBt(objPos + objRot * rb.centerOfMass()));
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, &b.empty);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kBodyObject);
        b.body->setWorldTransform(pose);
    } else {
        b.body->setWorldTransform(pose);
    }
    // Otherwise Bullet's kinematic save would read the jump from the old pose as a velocity.
    b.body->setInterpolationWorldTransform(pose);
    applySettings(b);
    b.lastWritten = t.localToWorldMatrix();
    b.dirty = false;
}

void PhysicsWorld::Impl::groupWheels() {
    wheelsDirty = false;
    for (auto& b : bodies) b->wheels.clear();
    for (WheelCollider* w : wheels) {
        RigidBody* rb = w->gameObject().GetComponentInParent<RigidBody>();
        // A body found without a slot is not in the world; the wheel then gets none, and no body
        // further up is tried.
        if (rb && !rb->slot_) rb = nullptr;
        w->attachBody(rb);
        if (rb) rb->slot_->wheels.push_back(w);
    }
}

// Carries Transforms into Bullet before the step. A body whose matrix still equals lastWritten has
// not been moved since the last sync; static colliders are visited only through the list of moved
// Transforms, and followers are compared on every call.
void PhysicsWorld::Impl::syncIn(float dt, const std::vector<Transform*>& movedTransforms) {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        const Transform& t = b.rb->transform();
        const Mat4& m = t.localToWorldMatrix();
        if (b.rb->isKinematic()) {
            if (!sameMatrix(m, b.lastWritten)) {
                const btTransform pose(toBt(t.rotation()),
                                       toBt(t.position() + t.rotation() * b.rb->centerOfMass()));
                // Moved by script: give it the velocity of that move so it pushes properly.
                const btTransform& old = body.getWorldTransform();
                body.setLinearVelocity((pose.getOrigin() - old.getOrigin()) / dt);
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                b.lastWritten = m;
            } else {
                body.setLinearVelocity(btVector3(0, 0, 0));
            }
        } else if (!sameMatrix(m, b.lastWritten)) {
            const btTransform pose(toBt(t.rotation()),
                                   toBt(t.position() + t.rotation() * b.rb->centerOfMass()));
            if (!finite(m) || !finite(pose)) {
                // Placed at a non-finite pose by a script: keep the body where it was;
                // the step writes its good pose back to the transform.
                recover(b, "was placed at a non-finite pose");
                // No real local-to-world matrix is all zeros, so this cannot match and hide a
                // later move.
                b.lastWritten = Mat4(0.0f);
                // Must be awake, because syncOut writes back active bodies only.
                body.activate(true);
                continue;
            }
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
            b.lastWritten = m;
        }
        b.preV = body.getLinearVelocity();
        b.preW = body.getAngularVelocity();
        b.preCom = body.getWorldTransform().getOrigin();
    }
    for (const Transform* moved : movedTransforms) {
        auto it = watched.find(moved);
        if (it == watched.end()) continue;            // not ours, or gone
        const Mat4& m = moved->localToWorldMatrix();  // re-arms the watch
        for (Slot* s : it->second) {
            if (sameMatrix(m, s->lastPose)) continue;
            s->lastPose = m;
            s->object->setWorldTransform(poseOf(*moved) * s->offset);
            // Forced bounds updates are off for the world, so without this the broadphase would
            // keep a moved static collider at its old place.
            world.updateSingleAabb(s->object.get());
        }
    }
    for (Slot* s : followers) {
        const Transform& t = s->collider->transform();
        const Mat4& m = t.localToWorldMatrix();
        if (sameMatrix(m, s->lastPose)) continue;
        s->lastPose = m;
        s->object->setWorldTransform(poseOf(t) * s->offset);
    }
}

// Two passes, so each wheel hears how many of them touch the ground this step: with three of four
// down, all four get 3, the lifted one too. The wheels must run before the world step so that what
// they push is used in it.
void PhysicsWorld::Impl::runWheels(float dt) {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (b.wheels.empty() || !b.inWorld) continue;
        int grounded = 0;
        for (WheelCollider* w : b.wheels)
            if (w->isActiveAndEnabled() && w->castGround()) ++grounded;
        for (WheelCollider* w : b.wheels)
            if (w->isActiveAndEnabled()) w->physicsStep(dt, grounded);
    }
}

bool PhysicsWorld::Impl::finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool PhysicsWorld::Impl::finite(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) &&
           std::isfinite(q.z()) && std::isfinite(q.w());
}

bool PhysicsWorld::Impl::finite(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// A body whose state turned NaN or infinite (a force from broken content or input, a
// division by nothing) goes back to its last good pose at rest; one line says so.
void PhysicsWorld::Impl::recover(BodySlot& b, const char* what) {
    btRigidBody& body = *b.body;
    // Until syncOut has stored a pose the fallback is identity: the world origin, unrotated.
    const btTransform pose = b.haveGoodPose ? b.goodPose : btTransform::getIdentity();
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    // Contacts cached from the broken step would feed it NaN again.
    if (btBroadphaseProxy* proxy = body.getBroadphaseHandle())
        world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
    world.updateSingleAabb(&body);
    ++nonFiniteResets;
    if (!b.reportedNonFinite)
        logWarn("physics", "\"" + b.rb->gameObject().name() + "\" " + what +
                               "; put back at its last good pose at rest (said once)");
    b.reportedNonFinite = true;
}

void PhysicsWorld::Impl::syncOut() {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        // A kinematic body takes its pose from the Transform, so nothing is written back.
        if (!b.inWorld || b.rb->isKinematic()) continue;
        btRigidBody& body = *b.body;
        if (!finite(body.getWorldTransform()) || !finite(body.getLinearVelocity()) ||
            !finite(body.getAngularVelocity()))
            recover(b, "went non-finite in the physics step");
        else if (body.isActive() || !b.haveGoodPose) {
            // Only active bodies refresh this, as a sleeping one does not move; the first pass
            // stores one either way.
            b.goodPose = body.getWorldTransform();
            b.haveGoodPose = true;
        }
        if (!body.isActive()) continue;
        const btTransform& pose = body.getWorldTransform();
        const Quat rot = fromBt(pose.getRotation());
        Transform& t = b.rb->transform();
        // Undoes the shift made in rebuild: a body at x 10.5 with centre of mass 0.5 puts the
        // object at 10.
        t.setPositionAndRotation(fromBt(pose.getOrigin()) - rot * b.rb->centerOfMass(), rot);
        // Read back from the Transform, so syncIn compares like with like; otherwise rounding
        // could look like a script move and wake the body at every step.
        b.lastWritten = t.localToWorldMatrix();
    }
}

}  // namespace engine
