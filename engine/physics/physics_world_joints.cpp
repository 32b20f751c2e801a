// Joints become constraints once both their bodies are in the world, and are made again when
// one of them leaves.
#include "engine/core/game_object.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"

namespace engine {

// Makes the joints that have no constraint yet; those already built are left alone, so it can be
// run repeatedly. A joint without a connected body is tied to the world.
void PhysicsWorld::Impl::buildJoints() {
    jointsPending = false;
    for (auto& js : joints) {
        if (js->constraint) continue;
        Joint& j = *js->joint;
        RigidBody* a = j.gameObject().GetComponent<RigidBody>();
        RigidBody* b = j.connectedBody;
        // A joint whose bodies are not both ready is passed over, and the flag set again so that a
        // later call retries it.
        if (!a || !a->slot_ || !a->slot_->body || (b && (!b->slot_ || !b->slot_->body))) {
            jointsPending = true;
            continue;
        }
        btRigidBody& ba = *a->slot_->body;
        const btTransform wa = ba.getWorldTransform();
        const Vec3 anchorWorld = j.transform().transformPoint(j.anchor);
        // Bullet wants the pivot in each body's own frame. For an unrotated body at (0,2,0) and an
        // anchor at (0,3,0), pivotA is (0,1,0). Without a second body wb is the identity, so
        // pivotB is the world anchor itself.
        const btVector3 pivotA = wa.inverse() * toBt(anchorWorld);
        const btVector3 axisWorld = toBt(glm::normalize(j.transform().transformDirection(j.axis)));
        const btVector3 axisA = wa.getBasis().transpose() * axisWorld;
        btRigidBody* bb = b ? b->slot_->body.get() : nullptr;
        const btTransform wb = bb ? bb->getWorldTransform() : btTransform::getIdentity();
        const btVector3 pivotB = wb.inverse() * toBt(anchorWorld);
        const btVector3 axisB = wb.getBasis().transpose() * axisWorld;
        switch (j.type) {
            case Joint::Type::Ball:
                js->constraint =
                    bb ? std::make_unique<btPoint2PointConstraint>(ba, *bb, pivotA, pivotB)
                       : std::make_unique<btPoint2PointConstraint>(ba, pivotA);
                break;
            case Joint::Type::Hinge:
                js->constraint =
                    bb ? std::make_unique<btHingeConstraint>(ba, *bb, pivotA, pivotB, axisA, axisB)
                       : std::make_unique<btHingeConstraint>(ba, pivotA, axisA);
                break;
            case Joint::Type::Fixed: {
                const btTransform frameA = btTransform::getIdentity();
                // Body a's present pose as seen from b, so the joint holds the bodies as they
                // stand now: unrotated, a at (0,2,0) and b at (0,5,0) give an offset of (0,-3,0).
                const btTransform frameB = wb.inverse() * wa;
                btRigidBody& other = bb ? *bb : btTypedConstraint::getFixedBody();
                js->constraint = std::make_unique<btFixedConstraint>(ba, other, frameA, frameB);
                break;
            }
        }
        js->a = a;
        js->b = b;
        // The second argument turns off collisions between the two linked bodies.
        world.addConstraint(js->constraint.get(), true);
    }
}

// The constraint leaves the world before it is freed, because the world holds only a plain pointer
// to it. The joint's slot stays, marked pending, so buildJoints can make it again.
void PhysicsWorld::Impl::dropJointsOf(RigidBody* rb) {
    for (auto& js : joints) {
        if (!js->constraint || (js->a != rb && js->b != rb)) continue;
        world.removeConstraint(js->constraint.get());
        js->constraint.reset();
        js->a = js->b = nullptr;
        jointsPending = true;
    }
}

}  // namespace engine
