#include "engine/physics/moving_set_world.h"

#include <algorithm>
#include <cstring>

// This world and the ray walker reach into Bullet's internals (its island manager, its pair
// cache, its ray callbacks), so they are tied to the release they were checked against. After an
// upgrade, run `./test -R 'MovingSetWorld|RayWalk'`: both compare their results with Bullet's own
// world step for step; raise the number only when they pass.
static_assert(BT_BULLET_VERSION == 324,
              "Bullet changed: re-check MovingSetWorld and RayWalk against Bullet's own world");

namespace engine {

MovingSetWorld::MovingSetWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                               btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    m_islandManager = &islands_;
    m_ownsIslandManager = false;
}

MovingSetWorld::~MovingSetWorld() = default;

void MovingSetWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    // Kinematic bodies carry the static flag too (no mass): they move all the same.
    if (!object->isStaticObject() || object->isKinematicObject()) {
        Entry e;
        e.object = object;
        moving_.push_back(e);
        sorted_ = false;
        return;
    }
    // What Bullet's island pass would write into a static object at every step, written once:
    // nothing in a step changes it afterwards.
    object->setIslandTag(-1);
    object->setCompanionId(-2);
    object->setHitFraction(1);
}

void MovingSetWorld::removeCollisionObject(btCollisionObject* object) {
    // Bullet hands rigid bodies on to removeRigidBody.
    if (!btRigidBody::upcast(object)) forget(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void MovingSetWorld::removeRigidBody(btRigidBody* body) {
    forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void MovingSetWorld::forget(btCollisionObject* object) {
    // Removing an object moves the array's last one into its slot: the order is redone.
    sorted_ = false;
    std::erase_if(moving_, [object](const Entry& e) { return e.object == object; });
}

std::vector<MovingSetWorld::Entry>& MovingSetWorld::moving() {
    if (!sorted_) {
        std::sort(moving_.begin(), moving_.end(), [](const Entry& a, const Entry& b) {
            return a.object->getWorldArrayIndex() < b.object->getWorldArrayIndex();
        });
        sorted_ = true;
    }
    return moving_;
}

namespace {

bool same(const btTransform& a, const btTransform& b) {
    return std::memcmp(&a, &b, sizeof(btTransform)) == 0;
}

}  // namespace

void MovingSetWorld::saveKinematicState(btScalar timeStep) {
    for (Entry& e : moving()) {
        btRigidBody* body = btRigidBody::upcast(e.object);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject())
            continue;
        // Bullet's save turns the move from the interpolation pose to the world pose into
        // velocities, then takes the world pose as the next interpolation pose. A body that did
        // not move (most held ones: passengers waiting, props) asks the same question as last
        // time: its answer is given again without the rotation arithmetic.
        const bool still = !body->getMotionState() && timeStep != 0 &&
                           same(body->getWorldTransform(), body->getInterpolationWorldTransform());
        if (still && e.still && e.timeStep == timeStep && same(body->getWorldTransform(), e.pose)) {
            body->setLinearVelocity(e.linear);
            body->setAngularVelocity(e.angular);
            body->setInterpolationLinearVelocity(e.linear);
            body->setInterpolationAngularVelocity(e.angular);
            continue;
        }
        body->saveKinematicState(timeStep);
        e.still = still;
        if (!still) continue;
        e.pose = body->getWorldTransform();
        e.timeStep = timeStep;
        e.linear = body->getLinearVelocity();
        e.angular = body->getAngularVelocity();
    }
}

void MovingSetWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    // A static object is never active (nothing wakes it unforced), so Bullet's pass skips it too.
    for (const Entry& e : moving())
        if (e.object->isActive()) updateSingleAabb(e.object);
}

void MovingSetIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    int index = 0;
    for (const MovingSetWorld::Entry& e : world_.moving()) {
        btCollisionObject* o = e.object;
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void MovingSetIslands::storeIslandActivationState(btCollisionWorld*) {
    int index = 0;
    for (const MovingSetWorld::Entry& e : world_.moving()) {
        btCollisionObject* o = e.object;
        if (!o->isStaticOrKinematicObject()) {
            o->setIslandTag(getUnionFind().find(index));
            // Union-find elements name their object by its slot in the world's array.
            getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
            o->setCompanionId(-1);
            ++index;
        } else {
            o->setIslandTag(-1);
            o->setCompanionId(-2);
        }
    }
}

}  // namespace engine
