// What the world answers between steps: rays, swept spheres, box overlaps, and the push of an
// explosion.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {
// Finds the nearest hit, passing over one chosen object and those flagged as giving no contact
// response, and remembers which child shape was struck.
struct ClosestSolid : btCollisionWorld::ClosestRayResultCallback {
    ClosestSolid(const btVector3& from, const btVector3& to, const btCollisionObject* ignore)
        : ClosestRayResultCallback(from, to), ignore_(ignore) {
        // The default sub-simplex cast is centimetres off on large boxes: wheels would judder.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == ignore_ || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // The base class expects each hit reported to be no farther than the last, so the index
        // written last belongs to the hit that is kept. Without shape info it is -1.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    const btCollisionObject* ignore_;
    int childIndex = -1;
};
}  // namespace

namespace {
// The same filter for a swept shape, but it keeps no child index.
struct ClosestSolidSweep : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSolidSweep(const btVector3& from, const btVector3& to, const btCollisionObject* ignore)
        : ClosestConvexResultCallback(from, to), ignore_(ignore) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == ignore_ || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* ignore_;
};
}  // namespace

// The direction may have any length but zero. On a miss or an unusable argument hit is left
// untouched, so read it only after true. The distance is how far the sphere's centre travels, not
// the distance to the contact point: radius 0.5 and a wall 5 ahead give 4.5.
bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                              float maxDistance, RaycastHit& hit, const RigidBody* ignore) const {
    Impl& m = *impl_;
    m.flush();
    const float len = glm::length(direction);
    if (len <= 0 || maxDistance <= 0 || radius <= 0) return false;
    const Vec3 dir = direction / len;
    btSphereShape sphere(radius);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(toBt(origin));
    to.setOrigin(toBt(origin + dir * maxDistance));
    const btCollisionObject* skip = (ignore && ignore->slot_) ? ignore->slot_->body.get() : nullptr;
    ClosestSolidSweep cb(from.getOrigin(), to.getOrigin(), skip);
    m.world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return false;
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld.normalized());
    const btCollisionObject* o = cb.m_hitCollisionObject;
    const bool isBody = o->getUserIndex() == kBodyObject;
    // With no child index, a body with several colliders yields a null collider here; the
    // rigidbody and gameObject are still filled in.
    Slot* s = m.colliderOf(o, -1);
    hit.collider = s ? s->collider : nullptr;
    hit.rigidbody = isBody ? static_cast<const BodySlot*>(o->getUserPointer())->rb : nullptr;
    hit.gameObject =
        hit.rigidbody ? &hit.rigidbody->gameObject() : (s ? &s->collider->gameObject() : nullptr);
    return true;
}

namespace {
struct AnySolidContact : btCollisionWorld::ContactResultCallback {
    explicit AnySolidContact(const btCollisionObject* ignore) : ignore_(ignore) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == ignore_ || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return ContactResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Only real penetration counts: a point at distance 0, surfaces just meeting, is no
        // overlap.
        if (cp.getDistance() < 0) found = true;
        return 0;
    }
    const btCollisionObject* ignore_;
    bool found = false;
};
}  // namespace

// Tests a temporary box against the world without adding it, so it leaves nothing behind to
// remove.
bool PhysicsWorld::overlapsBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                               const RigidBody* ignore) const {
    Impl& m = *impl_;
    m.flush();
    // Each half extent is raised to at least 0.001, so a flat or zero-sized box still has some
    // volume to test.
    btBoxShape box(toBt(glm::max(halfExtents, Vec3(1e-3f))));
    box.setMargin(0);
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(btTransform(toBt(rotation), toBt(center)));
    const btCollisionObject* skip = (ignore && ignore->slot_) ? ignore->slot_->body.get() : nullptr;
    AnySolidContact cb(skip);
    m.world.contactTest(&probe, cb);
    return cb.found;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit& hit, const RigidBody* ignore) const {
    Impl& m = *impl_;
    m.flush();
    const float len = glm::length(direction);
    if (len <= 0 || maxDistance <= 0) return false;
    const Vec3 dir = direction / len;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    const btCollisionObject* skip = (ignore && ignore->slot_) ? ignore->slot_->body.get() : nullptr;
    ClosestSolid cb(from, to, skip);
    m.rays.rayTest(m.broadphase, from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * maxDistance;
    const bool isBody = cb.m_collisionObject->getUserIndex() == kBodyObject;
    // The child index matters only for a body with several colliders. For a body with one,
    // colliderOf ignores it, and a standalone collider is found from the object itself.
    Slot* s = m.colliderOf(cb.m_collisionObject, isBody ? cb.childIndex : -1);
    hit.collider = s ? s->collider : nullptr;
    hit.rigidbody =
        isBody ? static_cast<const BodySlot*>(cb.m_collisionObject->getUserPointer())->rb : nullptr;
    hit.gameObject =
        hit.rigidbody ? &hit.rigidbody->gameObject() : (s ? &s->collider->gameObject() : nullptr);
    return true;
}

// The push fades linearly with distance from center: impulse 50, radius 10 and a body 4 away give
// 50 * (1 - 0.4) = 30, and at the radius nothing. Distance is measured to the centre of mass, so a
// large body whose centre lies outside is not pushed even if its edge is inside.
void PhysicsWorld::applyExplosion(const Vec3& center, float radius, float impulse,
                                  float upwardsModifier) {
    Impl& m = *impl_;
    m.flush();
    if (radius <= 0) return;
    // Moving the source against kUp tilts the push upwards. Only the direction uses it; the fading
    // still goes by center.
    const Vec3 source = center - kUp * upwardsModifier;
    for (auto& b : m.bodies) {
        if (!b->inWorld || b->rb->isKinematic()) continue;
        const Vec3 com = fromBt(b->body->getWorldTransform().getOrigin());
        const float d = glm::length(com - center);
        if (d > radius) continue;
        Vec3 dir = com - source;
        const float len = glm::length(dir);
        // A body almost exactly at the source has no usable direction, and dividing by its length
        // could give non-finite values, so it is pushed straight up.
        dir = len > 1e-4f ? dir / len : kUp;
        // Bullet does not move sleeping bodies and an impulse alone does not wake them, so the
        // body is activated first.
        b->body->activate(true);
        b->body->applyCentralImpulse(toBt(dir * impulse * (1.0f - d / radius)));
    }
}

}  // namespace engine
