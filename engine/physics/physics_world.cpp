#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/moving_set_world.h"
#include "engine/physics/physics_slots.h"
#include "engine/physics/ray_walk.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

namespace {

// A contact starts at this separation (Bullet keeps points a little apart) and, once started,
// lasts while the gap stays under kKeepDistance, so a body pressed against a wall does not
// flicker between touching and not.
constexpr float kTouchDistance = 1e-3f;
constexpr float kKeepDistance = 0.02f;

btTransform poseOf(const Transform& t) {
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

bool sameMatrix(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        if (a[c] != b[c]) return false;
    return true;
}

struct Contact {
    uint64_t key = 0;
    uint32_t a = 0, b = 0;  ///< collider ids, a < b
    Vec3 point{0, 0, 0};
    Vec3 normalTowardsA{0, 1, 0};
    Vec3 relVelAminusB{0, 0, 0};
    float distance = 0;
    bool trigger = false;
    int missed = 0;  ///< steps a collision pair has gone without points
};

uint64_t pairKey(uint32_t a, uint32_t b) {
    return (uint64_t(a) << 32) | b;
}

// Bullet's pools of contact manifolds and collision algorithms, made up front with every
// world. A level's pairs in contact number a few dozen; past the pools Bullet takes memory from
// the heap, with the same result.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    MovingSetWorld world{&dispatcher, &broadphase, &solver, &config};
    RayWalker rays;                 ///< the world's ray tests, without a stack made for each
    long long nonFiniteResets = 0;  ///< bodies put back after turning non-finite

    std::vector<std::unique_ptr<Slot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<std::unique_ptr<JointSlot>> joints;
    std::vector<WheelCollider*> wheels;
    std::vector<PhysicsStepListener*> listeners;
    std::unordered_map<uint32_t, Slot*> byId;
    /// Standalone static colliders by their transform: checked only when the scene lists the
    /// transform as moved, so a level's thousands of trunks cost nothing per step.
    std::unordered_map<const Transform*, std::vector<Slot*>> watched;
    std::vector<Slot*> followers;  ///< triggers riding on bodies: moved every step
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;
    std::vector<Contact> previous, current;
    uint32_t nextId = 1;
    bool wheelsDirty = true;
    bool anyBodyDirty = false;
    bool jointsPending = false;
    bool collidersPending = false;

    Impl() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Static colliders refresh their bounds themselves when moved (syncIn): a level's
        // thousands of trunks and props cost nothing per step.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& j : joints)
            if (j->constraint) world.removeConstraint(j->constraint.get());
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
        for (auto& s : colliders)
            if (s->object) world.removeCollisionObject(s->object.get());
    }

    // --- Membership -------------------------------------------------------------------

    static RigidBody* findBody(const Collider& c) {
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            RigidBody* rb = t->gameObject().GetComponent<RigidBody>();
            if (rb && rb->slot_ && rb->isActiveAndEnabled()) return rb;
        }
        return nullptr;
    }

    void makeShape(Slot& s) {
        const ShapeDesc d = s.collider->shape();
        const Vec3 scale = s.collider->transform().lossyScale();
        const float maxScale =
            std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        btTransform offset(btQuaternion::getIdentity(), toBt(s.collider->center * scale));
        switch (d.kind) {
            case ShapeDesc::Kind::Box:
                s.shape = std::make_unique<btBoxShape>(toBt(glm::abs(d.size * scale) * 0.5f));
                break;
            case ShapeDesc::Kind::Sphere:
                s.shape = std::make_unique<btSphereShape>(d.radius * maxScale);
                break;
            case ShapeDesc::Kind::Capsule: {
                const float r = d.radius * maxScale;
                s.shape = std::make_unique<btCapsuleShape>(
                    r, std::max(0.0f, d.height * maxScale - 2 * r));
                break;
            }
            case ShapeDesc::Kind::ConvexMesh: {
                auto hull = std::make_unique<btConvexHullShape>();
                for (const Vec3& v : *d.vertices) hull->addPoint(toBt(v * scale), false);
                hull->setMargin(0.01f);  // Bullet grows hulls by the margin: keep them true to size
                hull->recalcLocalAabb();
                s.shape = std::move(hull);
                break;
            }
            case ShapeDesc::Kind::TriangleMesh: {
                s.mesh = std::make_unique<btTriangleMesh>();
                const auto& v = *d.vertices;
                const auto& ix = *d.indices;
                for (size_t i = 0; i + 2 < ix.size(); i += 3) {
                    if (ix[i] >= v.size() || ix[i + 1] >= v.size() || ix[i + 2] >= v.size()) {
                        reportProgrammerError("physics", "mesh collider index out of range");
                        break;
                    }
                    s.mesh->addTriangle(toBt(v[ix[i]] * scale), toBt(v[ix[i + 1]] * scale),
                                        toBt(v[ix[i + 2]] * scale));
                }
                if (s.mesh->getNumTriangles() == 0) {
                    s.shape = std::make_unique<btEmptyShape>();
                    break;
                }
                s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
                break;
            }
            case ShapeDesc::Kind::Heightfield: {
                if (!d.grid || !d.grid->valid()) {
                    reportProgrammerError(
                        "physics", "terrain collider needs rows × columns heights, at least 2 × 2");
                    s.shape = std::make_unique<btEmptyShape>();
                    break;
                }
                // Bullet reads the heights where they are: the shape holds the grid alive.
                s.grid = d.grid;
                const HeightGrid& g = *s.grid;
                const auto [lo, hi] = std::minmax_element(g.heights.begin(), g.heights.end());
                const float minH = *lo, maxH = std::max(*hi, *lo + 1e-3f);
                auto hf = std::make_unique<btHeightfieldTerrainShape>(
                    g.columns, g.rows, g.heights.data(), 1.0f, minH, maxH, 1, PHY_FLOAT, false);
                hf->setLocalScaling(btVector3(g.cellSize * scale.x, scale.y, g.cellSize * scale.z));
                // Bullet centres the grid on its bounds; ours starts at the grid's origin.
                offset.setOrigin(
                    offset.getOrigin() +
                    btVector3(g.origin.x * scale.x + (g.columns - 1) * g.cellSize * scale.x * 0.5f,
                              g.origin.y * scale.y + (minH + maxH) * 0.5f * scale.y,
                              g.origin.z * scale.z + (g.rows - 1) * g.cellSize * scale.z * 0.5f));
                s.shape = std::move(hf);
                break;
            }
        }
        s.offset = offset;
    }

    void attach(Slot& s) {
        RigidBody* rb = findBody(*s.collider);
        if (rb && !s.collider->isTrigger) {
            const ShapeDesc::Kind kind = s.collider->shape().kind;
            if (kind == ShapeDesc::Kind::TriangleMesh || kind == ShapeDesc::Kind::Heightfield) {
                logWarn(
                    "physics",
                    "a triangle-mesh or terrain collider cannot move with a body; it is left out");
                return;
            }
            s.body = rb->slot_;
            s.body->children.push_back(&s);
            markDirty(*s.body);
            return;
        }
        s.object = std::make_unique<btCollisionObject>();
        s.object->setCollisionShape(s.shape.get());
        s.object->setUserPointer(&s);
        s.object->setUserIndex(kColliderObject);
        s.object->setFriction(s.collider->friction);
        s.object->setRestitution(s.collider->restitution);
        s.object->setWorldTransform(poseOf(s.collider->transform()) * s.offset);
        s.lastPose = s.collider->transform().localToWorldMatrix();
        int flags = s.collider->isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (rb) {
            // A trigger riding on a body: moved with it every step.
            s.body = rb->slot_;
            s.follows = true;
            s.object->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            s.object->setActivationState(DISABLE_DEACTIVATION);
            world.addCollisionObject(s.object.get(), btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
            followers.push_back(&s);
        } else {
            s.object->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
            s.object->setActivationState(ISLAND_SLEEPING);
            // Static triggers are a group of their own, so that kinematic bodies (a frozen bus,
            // props held until hit) meet them without meeting the static ground and walls.
            const int group = s.collider->isTrigger ? int(btBroadphaseProxy::SensorTrigger)
                                                    : int(btBroadphaseProxy::StaticFilter);
            world.addCollisionObject(s.object.get(), group,
                                     btBroadphaseProxy::AllFilter ^
                                         btBroadphaseProxy::StaticFilter ^
                                         btBroadphaseProxy::SensorTrigger);
            Transform& t = s.collider->transform();
            t.addWatcher();
            watched[&t].push_back(&s);
        }
    }

    void detach(Slot& s) {
        if (s.object) {
            if (s.follows) {
                followers.erase(std::remove(followers.begin(), followers.end(), &s),
                                followers.end());
            } else {
                Transform& t = s.collider->transform();
                t.removeWatcher();
                auto it = watched.find(&t);
                if (it != watched.end()) {
                    std::erase(it->second, &s);
                    if (it->second.empty()) watched.erase(it);
                }
            }
            world.removeCollisionObject(s.object.get());
            s.object.reset();
        } else if (s.body) {
            auto& kids = s.body->children;
            kids.erase(std::remove(kids.begin(), kids.end(), &s), kids.end());
            markDirty(*s.body);
        }
        s.body = nullptr;
        s.follows = false;
        s.childIndex = -1;
    }

    void markDirty(BodySlot& b) {
        b.dirty = true;
        anyBodyDirty = true;
    }

    // --- Bodies -----------------------------------------------------------------------

    void applySettings(BodySlot& b) {
        RigidBody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (b.inWorld) world.removeRigidBody(&body);
        const btVector3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = b.children.empty()
                                      ? static_cast<btCollisionShape*>(&b.empty)
                                      : static_cast<btCollisionShape*>(b.compound.get());
        body.setCollisionShape(shape);
        if (rb.isKinematic()) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setActivationState(DISABLE_DEACTIVATION);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            if (b.children.empty()) {
                inertia = btVector3(1, 1, 1) * rb.mass();
            } else {
                shape->calculateLocalInertia(rb.mass(), inertia);
            }
            body.setMassProps(rb.mass(), inertia);
            body.setCollisionFlags(body.getCollisionFlags() &
                                   ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
            body.setLinearVelocity(v);
            body.setAngularVelocity(w);
        }
        body.updateInertiaTensor();
        const uint32_t c = rb.constraints();
        body.setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1,
                                       c & kFreezePositionZ ? 0 : 1));
        body.setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1,
                                        c & kFreezeRotationZ ? 0 : 1));
        // Per-second fractions to Bullet's per-second damping.
        body.setDamping(std::clamp(rb.linearDamping, 0.0f, 1.0f),
                        std::clamp(rb.angularDamping, 0.0f, 1.0f));
        if (!b.children.empty()) {
            body.setFriction(b.children.front()->collider->friction);
            body.setRestitution(b.children.front()->collider->restitution);
        }
        if (rb.isKinematic()) {
            // Not in the static group: a frozen bus must still be seen by the trigger it stands in.
            // Kinematic against static solids gives nothing but contact work, so they never pair.
            world.addRigidBody(
                &body, btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        } else {
            world.addRigidBody(&body);
        }
        b.inWorld = true;
    }

    void rebuild(BodySlot& b) {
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
        b.body->setInterpolationWorldTransform(pose);
        applySettings(b);
        b.lastWritten = t.localToWorldMatrix();
        b.dirty = false;
    }

    void flush() {
        if (collidersPending) {
            collidersPending = false;
            for (size_t i = 0; i < colliders.size(); ++i) {
                Slot& s = *colliders[i];
                if (!s.pending) continue;
                s.pending = false;
                makeShape(s);
                attach(s);
            }
        }
        if (anyBodyDirty) {
            anyBodyDirty = false;
            for (auto& b : bodies)
                if (b->dirty) rebuild(*b);
        }
        retiredShapes.clear();
        retiredCompounds.clear();
        if (jointsPending) buildJoints();
        if (wheelsDirty) groupWheels();
    }

    void groupWheels() {
        wheelsDirty = false;
        for (auto& b : bodies) b->wheels.clear();
        for (WheelCollider* w : wheels) {
            RigidBody* rb = w->gameObject().GetComponentInParent<RigidBody>();
            if (rb && !rb->slot_) rb = nullptr;
            w->attachBody(rb);
            if (rb) rb->slot_->wheels.push_back(w);
        }
    }

    // --- Joints -----------------------------------------------------------------------

    void buildJoints() {
        jointsPending = false;
        for (auto& js : joints) {
            if (js->constraint) continue;
            Joint& j = *js->joint;
            RigidBody* a = j.gameObject().GetComponent<RigidBody>();
            RigidBody* b = j.connectedBody;
            if (!a || !a->slot_ || !a->slot_->body || (b && (!b->slot_ || !b->slot_->body))) {
                jointsPending = true;
                continue;
            }
            btRigidBody& ba = *a->slot_->body;
            const btTransform wa = ba.getWorldTransform();
            const Vec3 anchorWorld = j.transform().transformPoint(j.anchor);
            const btVector3 pivotA = wa.inverse() * toBt(anchorWorld);
            const btVector3 axisWorld =
                toBt(glm::normalize(j.transform().transformDirection(j.axis)));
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
                    js->constraint = bb ? std::make_unique<btHingeConstraint>(ba, *bb, pivotA,
                                                                              pivotB, axisA, axisB)
                                        : std::make_unique<btHingeConstraint>(ba, pivotA, axisA);
                    break;
                case Joint::Type::Fixed: {
                    const btTransform frameA = btTransform::getIdentity();
                    const btTransform frameB = wb.inverse() * wa;
                    btRigidBody& other = bb ? *bb : btTypedConstraint::getFixedBody();
                    js->constraint = std::make_unique<btFixedConstraint>(ba, other, frameA, frameB);
                    break;
                }
            }
            js->a = a;
            js->b = b;
            world.addConstraint(js->constraint.get(), true);
        }
    }

    void dropJointsOf(RigidBody* rb) {
        for (auto& js : joints) {
            if (!js->constraint || (js->a != rb && js->b != rb)) continue;
            world.removeConstraint(js->constraint.get());
            js->constraint.reset();
            js->a = js->b = nullptr;
            jointsPending = true;
        }
    }

    // --- Events -----------------------------------------------------------------------

    Slot* colliderOf(const btCollisionObject* o, int childIndex) const {
        if (o->getUserIndex() == kColliderObject) return static_cast<Slot*>(o->getUserPointer());
        if (o->getUserIndex() != kBodyObject) return nullptr;
        const auto* b = static_cast<const BodySlot*>(o->getUserPointer());
        if (b->children.size() == 1) return b->children.front();
        if (childIndex < 0 || childIndex >= int(b->children.size())) return nullptr;
        return b->children[size_t(childIndex)];
    }

    static bool dynamic(const Slot* s) {
        return s->body && !s->follows && !s->body->rb->isKinematic();
    }

    Vec3 pointVelocity(const Slot* s, const btVector3& p) const {
        const BodySlot* b = s->body;
        if (!b || s->follows || !b->body) return Vec3(0);
        return fromBt(b->preV + b->preW.cross(p - b->preCom));
    }

    void collect() {
        current.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* oa = m->getBody0();
            const btCollisionObject* ob = m->getBody1();
            for (int k = 0; k < points; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > kKeepDistance) continue;
                Slot* sa = colliderOf(oa, pt.m_index0);
                Slot* sb = colliderOf(ob, pt.m_index1);
                if (!sa || !sb || sa == sb) continue;
                if (sa->body && sa->body == sb->body) continue;
                if (sa->collider->isTrigger && sb->collider->isTrigger) continue;
                // Kinematic against static or kinematic: no collision, only trigger events.
                if (!sa->collider->isTrigger && !sb->collider->isTrigger && !dynamic(sa) &&
                    !dynamic(sb))
                    continue;
                Contact c;
                const btVector3 p = pt.getPositionWorldOnB();
                const Vec3 rel = pointVelocity(sa, p) - pointVelocity(sb, p);
                Vec3 normal = fromBt(pt.m_normalWorldOnB);
                if (sa->id < sb->id) {
                    c.a = sa->id, c.b = sb->id, c.normalTowardsA = normal, c.relVelAminusB = rel;
                } else {
                    c.a = sb->id, c.b = sa->id, c.normalTowardsA = -normal, c.relVelAminusB = -rel;
                }
                c.key = pairKey(c.a, c.b);
                c.point = fromBt(p);
                c.distance = pt.getDistance();
                c.trigger = sa->collider->isTrigger || sb->collider->isTrigger;
                current.push_back(c);
            }
        }
        // One record per pair: its deepest point.
        std::sort(current.begin(), current.end(), [](const Contact& x, const Contact& y) {
            return x.key != y.key ? x.key < y.key : x.distance < y.distance;
        });
        current.erase(
            std::unique(current.begin(), current.end(),
                        [](const Contact& x, const Contact& y) { return x.key == y.key; }),
            current.end());
        std::erase_if(current, [&](const Contact& c) {
            if (c.distance <= kTouchDistance) return false;
            const auto it =
                std::lower_bound(previous.begin(), previous.end(), c.key,
                                 [](const Contact& x, uint64_t k) { return x.key < k; });
            return it == previous.end() || it->key != c.key;
        });
        // Bullet sometimes drops every point of a resting contact for one step while it
        // refreshes them: a collision pair survives one step without points.
        size_t n0 = current.size();
        for (const Contact& p : previous) {
            if (p.trigger || p.missed > 0) continue;
            const auto it =
                std::lower_bound(current.begin(), current.begin() + long(n0), p.key,
                                 [](const Contact& x, uint64_t k) { return x.key < k; });
            if (it != current.begin() + long(n0) && it->key == p.key) continue;
            Contact kept = p;
            kept.missed = 1;
            current.push_back(kept);
        }
        if (current.size() != n0)
            std::sort(current.begin(), current.end(),
                      [](const Contact& x, const Contact& y) { return x.key < y.key; });
    }

    Slot* alive(uint32_t id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }

    enum class Ev { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

    /// Sends one event to the components on `receiver`'s object and on its body's object.
    void deliver(uint32_t receiverId, uint32_t otherId, Ev ev, const Contact& c, bool receiverIsA) {
        Slot* r = alive(receiverId);
        Slot* o = alive(otherId);
        if (!r || !o) return;
        GameObject* targets[2] = {&r->collider->gameObject(), nullptr};
        if (r->body && &r->body->rb->gameObject() != targets[0])
            targets[1] = &r->body->rb->gameObject();
        Collision col;
        if (ev == Ev::CollisionEnter || ev == Ev::CollisionExit) {
            col.collider = o->collider;
            col.rigidbody = (o->body && !o->follows) ? o->body->rb : nullptr;
            col.gameObject =
                col.rigidbody ? &col.rigidbody->gameObject() : &o->collider->gameObject();
            col.point = c.point;
            col.normal = receiverIsA ? c.normalTowardsA : -c.normalTowardsA;
            col.relativeVelocity = receiverIsA ? c.relVelAminusB : -c.relVelAminusB;
            col.relativeSpeed = glm::length(col.relativeVelocity);
        }
        for (GameObject* g : targets) {
            if (!g || !g->activeInHierarchy()) continue;
            std::vector<Component*> comps;
            for (auto& comp : g->components()) comps.push_back(comp.get());
            for (Component* comp : comps) {
                if (comp->isDestroyed() || !comp->isActiveAndEnabled()) continue;
                // A handler may have switched either collider off: stop at once.
                r = alive(receiverId);
                o = alive(otherId);
                if (!r || !o) return;
                switch (ev) {
                    case Ev::TriggerEnter:
                        comp->OnTriggerEnter(*o->collider);
                        break;
                    case Ev::TriggerExit:
                        comp->OnTriggerExit(*o->collider);
                        break;
                    case Ev::CollisionEnter:
                        comp->OnCollisionEnter(col);
                        break;
                    case Ev::CollisionExit:
                        comp->OnCollisionExit(col);
                        break;
                }
            }
        }
    }

    void send(const Contact& c, bool enter) {
        Slot* sa = alive(c.a);
        Slot* sb = alive(c.b);
        if (!sa || !sb) return;
        const bool trigger = sa->collider->isTrigger || sb->collider->isTrigger;
        const Ev ev = trigger ? (enter ? Ev::TriggerEnter : Ev::TriggerExit)
                              : (enter ? Ev::CollisionEnter : Ev::CollisionExit);
        deliver(c.a, c.b, ev, c, true);
        deliver(c.b, c.a, ev, c, false);
    }

    void dispatch() {
        // Exits first (in pair order), then enters; previous becomes this step's set before
        // any handler runs, so a handler that switches a collider off sees consistent pairs.
        std::vector<Contact> exits, enters;
        size_t i = 0, j = 0;
        while (i < previous.size() || j < current.size()) {
            if (j == current.size() || (i < previous.size() && previous[i].key < current[j].key)) {
                exits.push_back(previous[i++]);
            } else if (i == previous.size() || current[j].key < previous[i].key) {
                enters.push_back(current[j++]);
            } else {
                ++i, ++j;
            }
        }
        previous.swap(current);
        for (const Contact& c : exits) send(c, false);
        for (const Contact& c : enters) send(c, true);
    }

    /// A collider leaves the world: whoever was touching it hears the exit now.
    void exitAll(uint32_t id) {
        std::vector<Contact> gone;
        std::erase_if(previous, [&](const Contact& c) {
            if (c.a != id && c.b != id) return false;
            gone.push_back(c);
            return true;
        });
        for (const Contact& c : gone) {
            Slot* sa = alive(c.a);
            Slot* sb = alive(c.b);
            if (!sa || !sb) continue;
            const bool trigger = sa->collider->isTrigger || sb->collider->isTrigger;
            const Ev ev = trigger ? Ev::TriggerExit : Ev::CollisionExit;
            if (c.a == id)
                deliver(c.b, c.a, ev, c, false);
            else
                deliver(c.a, c.b, ev, c, true);
        }
    }

    // --- The step ---------------------------------------------------------------------

    void syncIn(float dt, const std::vector<Transform*>& movedTransforms) {
        for (auto& bp : bodies) {
            BodySlot& b = *bp;
            if (!b.inWorld) continue;
            btRigidBody& body = *b.body;
            const Transform& t = b.rb->transform();
            const Mat4& m = t.localToWorldMatrix();
            if (b.rb->isKinematic()) {
                if (!sameMatrix(m, b.lastWritten)) {
                    const btTransform pose(
                        toBt(t.rotation()),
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
                    b.lastWritten = Mat4(0.0f);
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

    void runWheels(float dt) {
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

    static bool finite(const btVector3& v) {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
    }
    static bool finite(const btTransform& t) {
        const btQuaternion q = t.getRotation();
        return finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) &&
               std::isfinite(q.z()) && std::isfinite(q.w());
    }
    static bool finite(const Mat4& m) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (!std::isfinite(m[c][r])) return false;
        return true;
    }

    // A body whose state turned NaN or infinite (a force from broken content or input, a
    // division by nothing) goes back to its last good pose at rest; one line says so.
    void recover(BodySlot& b, const char* what) {
        btRigidBody& body = *b.body;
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
            world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy,
                                                                                  &dispatcher);
        world.updateSingleAabb(&body);
        ++nonFiniteResets;
        if (!b.reportedNonFinite)
            logWarn("physics", "\"" + b.rb->gameObject().name() + "\" " + what +
                                   "; put back at its last good pose at rest (said once)");
        b.reportedNonFinite = true;
    }

    void syncOut() {
        for (auto& bp : bodies) {
            BodySlot& b = *bp;
            if (!b.inWorld || b.rb->isKinematic()) continue;
            btRigidBody& body = *b.body;
            if (!finite(body.getWorldTransform()) || !finite(body.getLinearVelocity()) ||
                !finite(body.getAngularVelocity()))
                recover(b, "went non-finite in the physics step");
            else if (body.isActive() || !b.haveGoodPose) {
                b.goodPose = body.getWorldTransform();
                b.haveGoodPose = true;
            }
            if (!body.isActive()) continue;
            const btTransform& pose = body.getWorldTransform();
            const Quat rot = fromBt(pose.getRotation());
            Transform& t = b.rb->transform();
            t.setPositionAndRotation(fromBt(pose.getOrigin()) - rot * b.rb->centerOfMass(), rot);
            b.lastWritten = t.localToWorldMatrix();
        }
    }
};

// --- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (scene teardown order) must not reach back into it,
    // and their transforms stop reporting moves nobody reads.
    for (auto& [transform, slots] : impl_->watched)
        for (size_t i = 0; i < slots.size(); ++i)
            const_cast<Transform*>(transform)->removeWatcher();
    for (auto& s : impl_->colliders) s->collider->slot_ = nullptr;
    for (auto& b : impl_->bodies) b->rb->slot_ = nullptr;
    for (auto& j : impl_->joints) j->joint->slot_ = nullptr;
    for (WheelCollider* w : impl_->wheels) w->attachBody(nullptr);
}

void PhysicsWorld::fixedStep(float dt) {
    Impl& m = *impl_;
    m.flush();
    m.syncIn(dt, scene_.takeMovedTransforms());
    m.runWheels(dt);
    m.world.stepSimulation(dt, 0, dt);
    ++steps_;
    m.syncOut();
    for (size_t i = 0; i < m.listeners.size(); ++i) m.listeners[i]->afterPhysicsStep(dt);
    m.collect();
    m.dispatch();
}

long long PhysicsWorld::nonFiniteResets() const {
    return impl_->nonFiniteResets;
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(impl_->world.getGravity());
}
void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->world.setGravity(toBt(g));
}

namespace {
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
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    const btCollisionObject* ignore_;
    int childIndex = -1;
};
}  // namespace

namespace {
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
        if (cp.getDistance() < 0) found = true;
        return 0;
    }
    const btCollisionObject* ignore_;
    bool found = false;
};
}  // namespace

bool PhysicsWorld::overlapsBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                               const RigidBody* ignore) const {
    Impl& m = *impl_;
    m.flush();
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
    Slot* s = m.colliderOf(cb.m_collisionObject, isBody ? cb.childIndex : -1);
    hit.collider = s ? s->collider : nullptr;
    hit.rigidbody =
        isBody ? static_cast<const BodySlot*>(cb.m_collisionObject->getUserPointer())->rb : nullptr;
    hit.gameObject =
        hit.rigidbody ? &hit.rigidbody->gameObject() : (s ? &s->collider->gameObject() : nullptr);
    return true;
}

void PhysicsWorld::applyExplosion(const Vec3& center, float radius, float impulse,
                                  float upwardsModifier) {
    Impl& m = *impl_;
    m.flush();
    if (radius <= 0) return;
    const Vec3 source = center - kUp * upwardsModifier;
    for (auto& b : m.bodies) {
        if (!b->inWorld || b->rb->isKinematic()) continue;
        const Vec3 com = fromBt(b->body->getWorldTransform().getOrigin());
        const float d = glm::length(com - center);
        if (d > radius) continue;
        Vec3 dir = com - source;
        const float len = glm::length(dir);
        dir = len > 1e-4f ? dir / len : kUp;
        b->body->activate(true);
        b->body->applyCentralImpulse(toBt(dir * impulse * (1.0f - d / radius)));
    }
}

void PhysicsWorld::addStepListener(PhysicsStepListener* l) {
    impl_->listeners.push_back(l);
}
void PhysicsWorld::removeStepListener(PhysicsStepListener* l) {
    std::erase(impl_->listeners, l);
}

int PhysicsWorld::bodyCount() const {
    return int(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
    return int(impl_->colliders.size());
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.slot_) return;
    Impl& m = *impl_;
    auto s = std::make_unique<Slot>();
    s->collider = &c;
    s->id = m.nextId++;
    c.slot_ = s.get();
    m.byId[s->id] = s.get();
    m.colliders.push_back(std::move(s));
    m.collidersPending = true;
}

void PhysicsWorld::removeCollider(Collider& c, bool notify) {
    Slot* s = c.slot_;
    if (!s) return;
    Impl& m = *impl_;
    if (notify)
        m.exitAll(s->id);
    else
        std::erase_if(m.previous, [&](const Contact& x) { return x.a == s->id || x.b == s->id; });
    if (!c.slot_) return;  // an exit handler already took it out
    if (!s->pending) m.detach(*s);
    m.byId.erase(s->id);
    c.slot_ = nullptr;
    for (auto& p : m.colliders) {
        if (p.get() != s) continue;
        // The body's compound may still point at the shape until its rebuild.
        m.retiredShapes.push_back(std::move(p->shape));
        p = std::move(m.colliders.back());
        m.colliders.pop_back();
        break;
    }
}

void PhysicsWorld::addBody(RigidBody& rb) {
    if (rb.slot_) return;
    Impl& m = *impl_;
    auto b = std::make_unique<BodySlot>();
    b->rb = &rb;
    rb.slot_ = b.get();
    BodySlot* slot = b.get();
    m.bodies.push_back(std::move(b));
    m.markDirty(*slot);
    // Colliders already in the world that now belong to this body move into it.
    for (auto& s : m.colliders) {
        if (s->pending || Impl::findBody(*s->collider) != &rb) continue;
        m.detach(*s);
        m.attach(*s);
    }
    m.rebuild(*slot);
    m.wheelsDirty = true;
    m.jointsPending = true;
}

void PhysicsWorld::removeBody(RigidBody& rb, bool rehome) {
    BodySlot* b = rb.slot_;
    if (!b) return;
    Impl& m = *impl_;
    m.dropJointsOf(&rb);
    if (b->inWorld) m.world.removeRigidBody(b->body.get());
    b->inWorld = false;
    rb.slot_ = nullptr;
    // Its colliders fall back to the next body up, or become static.
    std::vector<Slot*> orphans;
    for (auto& s : m.colliders)
        if (!s->pending && s->body == b) orphans.push_back(s.get());
    for (Slot* s : orphans) {
        if (s->object) {
            m.world.removeCollisionObject(s->object.get());
            s->object.reset();
        }
        s->body = nullptr;
        s->follows = false;
        s->childIndex = -1;
        if (rehome) m.attach(*s);
    }
    if (b->compound) m.retiredCompounds.push_back(std::move(b->compound));
    for (auto& p : m.bodies) {
        if (p.get() != b) continue;
        p = std::move(m.bodies.back());
        m.bodies.pop_back();
        break;
    }
    m.wheelsDirty = true;
    if (rehome)
        m.groupWheels();
    else
        for (WheelCollider* w : m.wheels)
            if (w->body() == &rb) w->attachBody(nullptr);
}

void PhysicsWorld::addWheel(WheelCollider& w) {
    impl_->wheels.push_back(&w);
    impl_->wheelsDirty = true;
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
    std::erase(impl_->wheels, &w);
    for (auto& b : impl_->bodies) std::erase(b->wheels, &w);
    w.attachBody(nullptr);
    impl_->wheelsDirty = true;
}

void PhysicsWorld::addJoint(Joint& j) {
    if (j.slot_) return;
    auto js = std::make_unique<JointSlot>();
    js->joint = &j;
    j.slot_ = js.get();
    impl_->joints.push_back(std::move(js));
    impl_->jointsPending = true;
}

void PhysicsWorld::removeJoint(Joint& j) {
    JointSlot* js = j.slot_;
    if (!js) return;
    if (js->constraint) impl_->world.removeConstraint(js->constraint.get());
    j.slot_ = nullptr;
    std::erase_if(impl_->joints,
                  [&](const std::unique_ptr<JointSlot>& p) { return p.get() == js; });
}

void PhysicsWorld::bodyChanged(RigidBody& rb) {
    if (!rb.slot_) return;
    if (rb.slot_->body)
        impl_->applySettings(*rb.slot_);
    else
        impl_->markDirty(*rb.slot_);
}

}  // namespace engine
