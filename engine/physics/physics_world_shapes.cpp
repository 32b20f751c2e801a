// Colliders' shapes, scaled by their objects, and where each sits: a child of its body's
// compound, a trigger riding on a body, or a standalone static object.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"

namespace engine {

// Turns each collider's description into a Bullet shape and gives that shape its place in the
// world. makeShape fills the slot's shape and offset, and attach uses both, so it has to run
// first. attach asks findBody for the nearest enabled body that has a slot, starting at the
// collider's own object and going up through its parents, and that answer with the trigger flag
// picks the route. detach reads back what attach left in the slot to undo the same route.
RigidBody* PhysicsWorld::Impl::findBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        RigidBody* rb = t->gameObject().GetComponent<RigidBody>();
        if (rb && rb->slot_ && rb->isActiveAndEnabled()) return rb;
    }
    return nullptr;
}

void PhysicsWorld::Impl::makeShape(Slot& s) {
    const ShapeDesc d = s.collider->shape();
    const Vec3 scale = s.collider->transform().lossyScale();
    // Spheres and capsules cannot stretch per axis, so they take the largest absolute scale: (1,
    // -2, 0.5) gives 2, and a radius of 0.5 becomes 1.
    const float maxScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    btTransform offset(btQuaternion::getIdentity(), toBt(s.collider->center * scale));
    switch (d.kind) {
        case ShapeDesc::Kind::Box:
            // Bullet takes half extents, and the absolute value keeps a mirrored scale from making
            // them negative: size 2 at scale -3 gives 3.
            s.shape = std::make_unique<btBoxShape>(toBt(glm::abs(d.size * scale) * 0.5f));
            break;
        case ShapeDesc::Kind::Sphere:
            s.shape = std::make_unique<btSphereShape>(d.radius * maxScale);
            break;
        case ShapeDesc::Kind::Capsule: {
            const float r = d.radius * maxScale;
            // Bullet's capsule height leaves out the two caps: height 2 with radius 0.5 passes 1.
            // A height below the diameter is clamped to 0, which leaves a sphere.
            s.shape =
                std::make_unique<btCapsuleShape>(r, std::max(0.0f, d.height * maxScale - 2 * r));
            break;
        }
        case ShapeDesc::Kind::ConvexMesh: {
            auto hull = std::make_unique<btConvexHullShape>();
            // False puts off the bounds update, which then runs once after the last point and the
            // margin.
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
            // An incomplete last triple is ignored: 7 indices give two triangles.
            for (size_t i = 0; i + 2 < ix.size(); i += 3) {
                if (ix[i] >= v.size() || ix[i + 1] >= v.size() || ix[i + 2] >= v.size()) {
                    reportProgrammerError("physics", "mesh collider index out of range");
                    break;
                }
                s.mesh->addTriangle(toBt(v[ix[i]] * scale), toBt(v[ix[i + 1]] * scale),
                                    toBt(v[ix[i + 2]] * scale));
            }
            // Reached with too few indices or when the very first triangle is bad; a later bad
            // index keeps the triangles before it.
            if (s.mesh->getNumTriangles() == 0) {
                s.shape = std::make_unique<btEmptyShape>();
                break;
            }
            // The shape refers to the triangle data without copying it, so s.mesh has to live as
            // long as s.shape.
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
            // Flat ground still gets a height range of about a millimetre, so its bounds are not
            // empty.
            const float minH = *lo, maxH = std::max(*hi, *lo + 1e-3f);
            auto hf = std::make_unique<btHeightfieldTerrainShape>(
                g.columns, g.rows, g.heights.data(), 1.0f, minH, maxH, 1, PHY_FLOAT, false);
            // Bullet spaces samples one unit apart, so the cell size goes into the X and Z
            // scaling. Five columns of 2 m span 8 m, hence the 4 m shift in X below.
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

void PhysicsWorld::Impl::attach(Slot& s) {
    RigidBody* rb = findBody(*s.collider);
    if (rb && !s.collider->isTrigger) {
        const ShapeDesc::Kind kind = s.collider->shape().kind;
        // Returning here sets neither object nor body, so a later detach finds nothing to remove.
        if (kind == ShapeDesc::Kind::TriangleMesh || kind == ShapeDesc::Kind::Heightfield) {
            logWarn("physics",
                    "a triangle-mesh or terrain collider cannot move with a body; it is left out");
            return;
        }
        s.body = rb->slot_;
        // The body keeps the slot's address, so the slot must not move or be freed before detach.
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
    // The offset is on the right, so it applies in the object's own frame and turns with it.
    s.object->setWorldTransform(poseOf(s.collider->transform()) * s.offset);
    s.lastPose = s.collider->transform().localToWorldMatrix();
    int flags = s.collider->isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (rb) {
        // A trigger riding on a body: moved with it every step.
        s.body = rb->slot_;
        s.follows = true;
        s.object->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Keeps the trigger from falling asleep while it is carried along.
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
        // AllFilter has every bit set, so each XOR clears one: static colliders and static
        // triggers never pair among themselves.
        world.addCollisionObject(s.object.get(), group,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^
                                     btBroadphaseProxy::SensorTrigger);
        Transform& t = s.collider->transform();
        // One watcher is added per slot, even when several colliders share a Transform; detach
        // removes one in return.
        t.addWatcher();
        watched[&t].push_back(&s);
    }
}

void PhysicsWorld::Impl::detach(Slot& s) {
    if (s.object) {
        // Followers have s.body set too, so the object is checked first and only compound children
        // reach the other branch.
        if (s.follows) {
            followers.erase(std::remove(followers.begin(), followers.end(), &s), followers.end());
        } else {
            Transform& t = s.collider->transform();
            t.removeWatcher();
            auto it = watched.find(&t);
            if (it != watched.end()) {
                std::erase(it->second, &s);
                if (it->second.empty()) watched.erase(it);
            }
        }
        // The world holds a plain pointer, so the object must leave it before being freed.
        world.removeCollisionObject(s.object.get());
        s.object.reset();
    } else if (s.body) {
        auto& kids = s.body->children;
        kids.erase(std::remove(kids.begin(), kids.end(), &s), kids.end());
        markDirty(*s.body);
    }
    // Cleared links make a second detach harmless and let attach choose a route afresh.
    s.body = nullptr;
    s.follows = false;
    s.childIndex = -1;
}

void PhysicsWorld::Impl::markDirty(BodySlot& b) {
    // Both flags go up together: one marks the body, the other tells that at least one body is
    // marked.
    b.dirty = true;
    anyBodyDirty = true;
}

}  // namespace engine
