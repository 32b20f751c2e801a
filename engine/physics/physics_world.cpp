/*
 * Keeps the records of the scene's colliders, bodies, wheels and joints, and runs the fixed step
 * over them. Adding a collider or joint only files a record and raises a flag; flush, first in the
 * next step, makes the shapes, rebuilds dirty bodies, builds joints and groups wheels. A body is
 * built at once and takes over colliders already in the world that belong to it. Records sit in
 * unique_ptr lists while components and other records hold plain pointers to them, so removal cuts
 * those pointers before it frees the record.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

PhysicsWorld::Impl::Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders refresh their bounds themselves when moved (syncIn): a level's
    // thousands of trunks and props cost nothing per step.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet holds plain pointers to what the records own, so everything is taken out before the
    // lists free it, constraints ahead of the bodies they join.
    for (auto& j : joints)
        if (j->constraint) world.removeConstraint(j->constraint.get());
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& s : colliders)
        if (s->object) world.removeCollisionObject(s->object.get());
}

void PhysicsWorld::Impl::flush() {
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
    // After the shapes, because rebuild copies each child's shape pointer into the new compound.
    if (anyBodyDirty) {
        anyBodyDirty = false;
        for (auto& b : bodies)
            if (b->dirty) rebuild(*b);
    }
    // Freed only after the rebuilds: until then a body's previous compound may be in use and may
    // point at retired shapes.
    retiredShapes.clear();
    retiredCompounds.clear();
    if (jointsPending) buildJoints();
    if (wheelsDirty) groupWheels();
}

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
    // With zero substeps allowed, Bullet takes one step of exactly dt instead of collecting time
    // into steps of its own length.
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

// Only files the collider: its shape waits for flush, as its fields are set after it is added. A
// second call finds slot_ set and does nothing.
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
    // A pending collider was never attached, so there is nothing to detach.
    if (!s->pending) m.detach(*s);
    m.byId.erase(s->id);
    c.slot_ = nullptr;
    for (auto& p : m.colliders) {
        if (p.get() != s) continue;
        // The body's compound may still point at the shape until its rebuild.
        m.retiredShapes.push_back(std::move(p->shape));
        // The last record fills the gap: taking out index 1 of 4 puts number 3 there, so list
        // order is not stable.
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
        // Pending colliders are left to flush, which attaches them for the first time.
        if (s->pending || Impl::findBody(*s->collider) != &rb) continue;
        m.detach(*s);
        m.attach(*s);
    }
    // Built now rather than in flush, so the Bullet body exists as soon as this call returns.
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
    // Cleared before wheels are regrouped, since groupWheels treats a body without a slot as no
    // body.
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
    // No wheel may keep a pointer to this body: either all are regrouped at once, or at teardown
    // just its own are cut loose.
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
    // Also out of the body's own list at once, because runWheels walks that list and the
    // regrouping waits for a later call.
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
    // applySettings needs an existing Bullet body; without one the slot is marked for the rebuild
    // in flush.
    if (rb.slot_->body)
        impl_->applySettings(*rb.slot_);
    else
        impl_->markDirty(*rb.slot_);
}

}  // namespace engine
