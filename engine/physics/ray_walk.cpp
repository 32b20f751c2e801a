#include "engine/physics/ray_walk.h"

namespace engine {

namespace {

// Each object whose bounds the ray crosses: tested exactly, unless the callback has no use
// for it or a hit at the ray's very start already ended the search.
struct TestEachObject final : btDbvt::ICollide {
    TestEachObject(const btVector3& from, const btVector3& to,
                   btCollisionWorld::RayResultCallback& result)
        : result(result) {
        fromTrans.setIdentity();
        fromTrans.setOrigin(from);
        toTrans.setIdentity();
        toTrans.setOrigin(to);
    }
    void Process(const btDbvtNode* leaf) override {
        if (result.m_closestHitFraction == btScalar(0)) return;
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return;
        btCollisionWorld::rayTestSingle(fromTrans, toTrans, object, object->getCollisionShape(),
                                        object->getWorldTransform(), result);
    }
    btTransform fromTrans, toTrans;
    btCollisionWorld::RayResultCallback& result;
};

}  // namespace

void RayWalker::rayTest(const btDbvtBroadphase& broadphase, const btVector3& from,
                        const btVector3& to, btCollisionWorld::RayResultCallback& result) {
    // The ray as the broadphase takes it: its unit direction's reciprocal (a huge value across
    // an axis it does not move along), the signs of that, and its length along itself.
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    for (int i = 0; i < 3; ++i)
        inverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
    unsigned int signs[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
    const btScalar lambdaMax = dir.dot(to - from);
    const btVector3 noGrowth(0, 0, 0);  // a ray, not a swept box
    TestEachObject test(from, to, result);
    for (const btDbvt& set : broadphase.m_sets)
        set.rayTestInternal(set.m_root, from, to, inverse, signs, lambdaMax, noGrowth, noGrowth,
                            stack_, test);
}

}  // namespace engine
