#pragma once
// Bullet's discrete dynamics world with its per-step bookkeeping limited to the objects that can
// move. Bullet walks every collision object several times a step (kinematic state, bounds,
// simulation islands) although a static object's part of that work is the same every step;
// a level holds over a thousand static colliders (trunks, posts, rocks, the ground) and a few
// dozen that move. This world keeps the moving ones in a list of their own and does exactly
// Bullet's work on them, in Bullet's order (the order of the world's object array), so a
// step gives the same result to the last bit. Private to engine/physics.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class MovingSetWorld;

/// Island bookkeeping over the moving objects only: the same island tags, companion ids and
/// union-find elements (pointing at the same object-array slots) as Bullet's own.
class MovingSetIslands final : public btSimulationIslandManager {
public:
    explicit MovingSetIslands(MovingSetWorld& world) : world_(world) {}
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;

private:
    MovingSetWorld& world_;
};

class MovingSetWorld final : public btDiscreteDynamicsWorld {
public:
    MovingSetWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                   btConstraintSolver* solver, btCollisionConfiguration* config);
    ~MovingSetWorld() override;

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;

    void saveKinematicState(btScalar timeStep) override;
    void updateAabbs() override;

    /// An object that is not static, and what the last kinematic save computed for it.
    struct Entry {
        btCollisionObject* object = nullptr;
        /// The velocities Bullet's kinematic save gave a body standing still at `pose`: the
        /// same call on the same pose gives them again.
        bool still = false;
        btTransform pose = btTransform::getIdentity();
        btScalar timeStep = 0;
        btVector3 linear{0, 0, 0}, angular{0, 0, 0};
    };
    /// Objects that are not static, in the order of the world's object array.
    std::vector<Entry>& moving();

private:
    void forget(btCollisionObject* object);

    MovingSetIslands islands_{*this};
    std::vector<Entry> moving_;
    bool sorted_ = true;
};

}  // namespace engine
