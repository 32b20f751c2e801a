#pragma once
// A world ray test that keeps its tree-walking stack from one ray to the next. Bullet's own
// (the collision world's rayTest through the dynamic-tree broadphase) makes and frees a stack
// for every ray when built thread-safe; the wheels cast several rays a step. This walks the
// broadphase's two trees with the same ray data, meets the objects in the same order and tests
// each the same way, so it reports the same hits as Bullet's rayTest. Private to engine/physics.

#include <btBulletCollisionCommon.h>

namespace engine {

class RayWalker {
public:
    /// What `world.rayTest(from, to, result)` does, for a world whose broadphase is
    /// `broadphase`.
    void rayTest(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
                 btCollisionWorld::RayResultCallback& result);

private:
    btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace engine
