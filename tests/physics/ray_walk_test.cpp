// The physics world's ray tests walk Bullet's broadphase with a stack of their own. They must
// find exactly what Bullet's own world ray test finds: over ground, boxes, balls, a compound, a
// trigger that rays pass through and bodies on the move, from above, sideways, along the axes,
// from inside objects and with a filter, the same object, fraction and normal to the last bit.

#include "engine/physics/ray_walk.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/moving_set_world.h"

namespace {

struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    engine::MovingSetWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> ground;
    btBoxShape box{btVector3(0.8f, 0.6f, 1.2f)};
    btSphereShape ball{0.7f};
    btCompoundShape compound;
    btBoxShape part{btVector3(0.4f, 0.4f, 0.4f)};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;

    World() {
        // The game's world: bounds of static objects are left alone, so they move to the
        // broadphase's tree of objects that stay put.
        world.setForceUpdateAllAabbs(false);
        // Rolling ground, 64 × 64 samples a metre apart.
        constexpr int kSide = 64;
        heights.resize(kSide * kSide);
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                heights[size_t(z * kSide + x)] =
                    1.5f * std::sin(0.21f * float(x)) * std::cos(0.17f * float(z));
        ground = std::make_unique<btHeightfieldTerrainShape>(kSide, kSide, heights.data(), 1.0f,
                                                             -2.0f, 2.0f, 1, PHY_FLOAT, false);
        addStatic(*ground, btVector3(0, 0, 0), 0);
        for (int i = 0; i < 40; ++i) {
            const float x = float((i * 37) % 60) - 30.0f, z = float((i * 53) % 60) - 30.0f;
            btCollisionShape& shape = i % 3 == 0 ? static_cast<btCollisionShape&>(ball) : box;
            addStatic(shape, btVector3(x, 1.5f + float(i % 4), z), i % 7 == 0 ? 1 : 0);
        }
        btTransform t;
        t.setIdentity();
        for (int k = 0; k < 3; ++k) {
            t.setOrigin(btVector3(float(k) - 1.0f, 0.4f * float(k), 0));
            compound.addChildShape(t, &part);
        }
        addStatic(compound, btVector3(5, 3, -4), 0);
        // Bodies falling onto the ground: the broadphase keeps moving and resting ones apart.
        for (int i = 0; i < 6; ++i) {
            t.setOrigin(btVector3(float(i * 5) - 12.0f, 4.0f + float(i), float(i * 3) - 8.0f));
            motions.push_back(std::make_unique<btDefaultMotionState>(t));
            btVector3 inertia;
            box.calculateLocalInertia(2.0f, inertia);
            bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
                2.0f, motions.back().get(), &box, inertia)));
            world.addRigidBody(bodies.back().get());
        }
    }

    /// `noContact`: a trigger, which rays pass through.
    void addStatic(btCollisionShape& shape, const btVector3& at, int noContact) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        btTransform t;
        t.setIdentity();
        t.setOrigin(at);
        t.setRotation(btQuaternion(btVector3(0, 1, 0), 0.3f * at.x()));
        o->setWorldTransform(t);
        if (noContact)
            o->setCollisionFlags(o->getCollisionFlags() |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(o));
    }
};

// The closest solid hit, skipping triggers and one chosen object, as the game's callback does.
struct ClosestSolid : btCollisionWorld::ClosestRayResultCallback {
    ClosestSolid(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
        : ClosestRayResultCallback(from, to), skip(skip) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == skip || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* skip;
};

uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

TEST(RayWalk, FindsExactlyWhatBulletsOwnWorldRayTestFinds) {
    World w;
    engine::RayWalker walker;
    struct Ray {
        btVector3 from, to;
    };
    std::vector<Ray> rays;
    for (int z = -30; z <= 30; z += 3)
        for (int x = -30; x <= 30; x += 3) {
            rays.push_back({btVector3(float(x) + 0.3f, 8, float(z) + 0.7f),
                            btVector3(float(x) + 0.3f, -4, float(z) + 0.7f)});  // straight down
            rays.push_back({btVector3(float(x), 2.5f, float(z)),
                            btVector3(float(x) + 9.0f, 1.0f, float(z) - 4.0f)});  // sideways
            rays.push_back({btVector3(float(x), 3.0f, float(z)),
                            btVector3(float(x) + 12.0f, 3.0f, float(z))});  // along an axis
        }
    rays.push_back({btVector3(5, 3, -4), btVector3(5, -5, -4)});      // from inside the compound
    rays.push_back({btVector3(0, 50, 0), btVector3(0.01f, -50, 0)});  // across the whole world
    int hits = 0;
    for (int phase = 0; phase < 3; ++phase) {
        if (phase > 0) {
            EXPECT_NE(w.broadphase.m_sets[1].m_root, nullptr) << "both trees in use";
        }
        SCOPED_TRACE(testing::Message() << "after " << phase * 40 << " steps");
        for (size_t i = 0; i < rays.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "ray " << i);
            const Ray& r = rays[i];
            const btCollisionObject* skip =
                i % 5 == 0 ? w.bodies[i % w.bodies.size()].get() : nullptr;
            ClosestSolid theirs(r.from, r.to, skip), ours(r.from, r.to, skip);
            w.world.rayTest(r.from, r.to, theirs);
            walker.rayTest(w.broadphase, r.from, r.to, ours);
            ASSERT_EQ(ours.hasHit(), theirs.hasHit());
            if (!theirs.hasHit()) continue;
            ++hits;
            ASSERT_EQ(ours.m_collisionObject, theirs.m_collisionObject);
            ASSERT_EQ(bits(ours.m_closestHitFraction), bits(theirs.m_closestHitFraction));
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(bits(ours.m_hitNormalWorld[k]), bits(theirs.m_hitNormalWorld[k]));
                ASSERT_EQ(bits(ours.m_hitPointWorld[k]), bits(theirs.m_hitPointWorld[k]));
            }
        }
        for (int s = 0; s < 40; ++s) w.world.stepSimulation(1.0f / 50, 0, 1.0f / 50);
    }
    EXPECT_GT(hits, int(rays.size())) << "most rays hit something";
}

}  // namespace
