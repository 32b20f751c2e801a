// The step's touching pairs, compared with the step before, become trigger and collision
// enters and exits for the components on the colliders' objects and their bodies' objects.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// A contact starts at this separation (Bullet keeps points a little apart) and, once started,
// lasts while the gap stays under kKeepDistance, so a body pressed against a wall does not
// flicker between touching and not.
constexpr float kTouchDistance = 1e-3f;
constexpr float kKeepDistance = 0.02f;

// Packs an ordered pair into one number whose sort order is by a, then by b. Callers pass the
// smaller id first, so a pair has one key whichever way round Bullet lists it: ids 3 and 7 give 3
// * 2^32 + 7 = 12884901895. The cast comes before the shift because shifting a 32-bit value by 32
// is undefined.
uint64_t pairKey(uint32_t a, uint32_t b) {
    return (uint64_t(a) << 32) | b;
}

}  // namespace

// A body with one child answers with it whatever childIndex says, so callers without an index can
// pass -1. With three children, only 0 to 2 find a collider; -1 gives null, as does an object
// tagged neither as collider nor as body. Callers must handle null.
Slot* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kColliderObject) return static_cast<Slot*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    const auto* b = static_cast<const BodySlot*>(o->getUserPointer());
    if (b->children.size() == 1) return b->children.front();
    if (childIndex < 0 || childIndex >= int(b->children.size())) return nullptr;
    return b->children[size_t(childIndex)];
}

// A trigger riding on a body has that body set but does not count as dynamic, nor does a
// standalone collider.
bool PhysicsWorld::Impl::dynamic(const Slot* s) {
    return s->body && !s->follows && !s->body->rb->isKinematic();
}

// Velocity of the body's material at world point p: linear part plus spin crossed with the arm
// from the centre of mass. With preV (1,0,0), preW (0,0,2) and p one unit up y from preCom, the
// spin adds (-2,0,0), giving (-1,0,0). Standalone colliders and riding triggers count as still.
Vec3 PhysicsWorld::Impl::pointVelocity(const Slot* s, const btVector3& p) const {
    const BodySlot* b = s->body;
    if (!b || s->follows || !b->body) return Vec3(0);
    return fromBt(b->preV + b->preW.cross(p - b->preCom));
}

// Gathers candidate points, reduces them to one per pair, drops pairs that have not really begun
// to touch, then carries over resting pairs that lost their points. It reads previous by binary
// search, so that list must still hold the last step's set, sorted by key.
void PhysicsWorld::Impl::collect() {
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
            // Only the looser limit applies here; the stricter one for new pairs waits until each
            // pair is down to its deepest point.
            if (pt.getDistance() > kKeepDistance) continue;
            Slot* sa = colliderOf(oa, pt.m_index0);
            Slot* sb = colliderOf(ob, pt.m_index1);
            if (!sa || !sb || sa == sb) continue;
            // Also keeps a trigger riding on a body from reporting that body's own colliders.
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
            // Bullet's normal points from its second object towards its first. When the smaller id
            // is the second object, the roles swap, so normal and relative velocity both change
            // sign: for sa 9 and sb 4, a becomes 4 and the normal must point towards 4.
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
    // Within a key the sort put the smallest distance first, and unique keeps the first of each
    // run: of points at -0.004 and 0.01, the one at -0.004 stays.
    current.erase(std::unique(current.begin(), current.end(),
                              [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                  current.end());
    // A gap of 0.01 is too wide to start a contact but enough to continue one, so such a pair
    // stays only if its key is in previous.
    std::erase_if(current, [&](const Contact& c) {
        if (c.distance <= kTouchDistance) return false;
        const auto it = std::lower_bound(previous.begin(), previous.end(), c.key,
                                         [](const Contact& x, uint64_t k) { return x.key < k; });
        return it == previous.end() || it->key != c.key;
    });
    // Bullet sometimes drops every point of a resting contact for one step while it
    // refreshes them: a collision pair survives one step without points.
    size_t n0 = current.size();
    // A pair with points in step 1 and none in step 2 is carried with missed = 1; with none in
    // step 3 either, it is left out and dispatch reports its exit. Points found again make a fresh
    // record with missed = 0, which renews the grace. Triggers get none.
    for (const Contact& p : previous) {
        if (p.trigger || p.missed > 0) continue;
        // Searches only the first n0 records, since those appended by this loop are not in key
        // order. begin() is taken anew each time because push_back may move the storage.
        const auto it = std::lower_bound(current.begin(), current.begin() + long(n0), p.key,
                                         [](const Contact& x, uint64_t k) { return x.key < k; });
        if (it != current.begin() + long(n0) && it->key == p.key) continue;
        Contact kept = p;
        kept.missed = 1;
        current.push_back(kept);
    }
    // The merge in dispatch depends on key order, which the appended records have broken.
    if (current.size() != n0)
        std::sort(current.begin(), current.end(),
                  [](const Contact& x, const Contact& y) { return x.key < y.key; });
}

// Contacts hold ids rather than pointers, so a collider removed by a handler shows up here as
// null.
Slot* PhysicsWorld::Impl::alive(uint32_t id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

// Components on the collider's own object hear the event first, then those on its body's object.
// The second target is set only if that is a different object; otherwise each component would hear
// the event twice.
void PhysicsWorld::Impl::deliver(uint32_t receiverId, uint32_t otherId, Ev ev, const Contact& c,
                                 bool receiverIsA) {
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
        col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &o->collider->gameObject();
        col.point = c.point;
        // The normal points towards whoever receives it: if A rests on B with (0,1,0), A gets
        // (0,1,0) and B gets (0,-1,0). The relative velocity flips likewise, always receiver minus
        // other.
        col.normal = receiverIsA ? c.normalTowardsA : -c.normalTowardsA;
        col.relativeVelocity = receiverIsA ? c.relVelAminusB : -c.relVelAminusB;
        col.relativeSpeed = glm::length(col.relativeVelocity);
    }
    for (GameObject* g : targets) {
        if (!g || !g->activeInHierarchy()) continue;
        // The loop runs over a copy of the list because a handler may add components to this
        // object and so change the original.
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

// Whether this is a trigger or a collision event follows the colliders' isTrigger at this moment,
// not the flag stored in the contact. If either collider is gone, neither side is told.
void PhysicsWorld::Impl::send(const Contact& c, bool enter) {
    Slot* sa = alive(c.a);
    Slot* sb = alive(c.b);
    if (!sa || !sb) return;
    const bool trigger = sa->collider->isTrigger || sb->collider->isTrigger;
    const Ev ev = trigger ? (enter ? Ev::TriggerEnter : Ev::TriggerExit)
                          : (enter ? Ev::CollisionEnter : Ev::CollisionExit);
    deliver(c.a, c.b, ev, c, true);
    deliver(c.b, c.a, ev, c, false);
}

void PhysicsWorld::Impl::dispatch() {
    // Exits first (in pair order), then enters; previous becomes this step's set before
    // any handler runs, so a handler that switches a collider off sees consistent pairs.
    std::vector<Contact> exits, enters;
    size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
        // Walks both sorted lists together: a key only in previous is an exit, one only in current
        // an enter, and one in both is passed over. Previous keys 1, 2, 5 against current 2, 3
        // give exits 1 and 5 and enter 3.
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

// Must run while the leaving id is still in byId, or the lookups below fail and nobody hears the
// exit. Pairs leave previous before any handler runs, so neither a nested call nor the next
// dispatch sends the same exit again. Only the other side is told, not the leaving collider.
void PhysicsWorld::Impl::exitAll(uint32_t id) {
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

}  // namespace engine
