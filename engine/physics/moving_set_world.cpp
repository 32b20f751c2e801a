#include "engine/physics/moving_set_world.h"

#include <algorithm>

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
        moving_.push_back(object);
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
    std::erase(moving_, object);
}

const std::vector<btCollisionObject*>& MovingSetWorld::moving() {
    if (!sorted_) {
        std::sort(moving_.begin(), moving_.end(),
                  [](const btCollisionObject* a, const btCollisionObject* b) {
                      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
                  });
        sorted_ = true;
    }
    return moving_;
}

void MovingSetWorld::saveKinematicState(btScalar timeStep) {
    for (btCollisionObject* o : moving()) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

void MovingSetWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    // A static object is never active (nothing wakes it unforced), so Bullet's pass skips it too.
    for (btCollisionObject* o : moving())
        if (o->isActive()) updateSingleAabb(o);
}

void MovingSetIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    int index = 0;
    for (btCollisionObject* o : world_.moving()) {
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void MovingSetIslands::storeIslandActivationState(btCollisionWorld*) {
    int index = 0;
    for (btCollisionObject* o : world_.moving()) {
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
