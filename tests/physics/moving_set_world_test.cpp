// The physics world's Bullet world leaves static objects out of its per-step passes and answers
// a held body that stands still from what it computed before. It must step exactly as Bullet's
// own world does: a scene with static scenery, a stack of boxes that falls asleep, a kinematic
// pusher that waits, wakes it and waits again, a hinge, a moving trigger, and objects taken out
// and put in while it runs (which reorders Bullet's object array) ends bit for bit the same.

#include "engine/physics/moving_set_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape small{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape ground{btVector3(60, 1, 60)};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btRigidBody> pusher;
    std::unique_ptr<btCollisionObject> trigger;
    std::unique_ptr<btHingeConstraint> hinge;

    explicit Scene(bool movingSet) {
        if (movingSet)
            world = std::make_unique<engine::MovingSetWorld>(&dispatcher, &broadphase, &solver,
                                                             &config);
        else
            world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver,
                                                              &config);
        world->setForceUpdateAllAabbs(false);
        addStatic(ground, btVector3(0, -1, 0));
        // Scenery: a field of posts, some of them in the way of the boxes.
        for (int i = 0; i < 150; ++i)
            addStatic(small, btVector3(float(i % 15) * 3 - 20, 0.5f, float(i / 15) * 3 - 14));
        for (int i = 0; i < 6; ++i)
            addBox(btVector3(0.2f * float(i % 2), 0.5f + 1.05f * float(i), 6));
        hinge = std::make_unique<btHingeConstraint>(*bodies[4], *bodies[5], btVector3(0, 0.5f, 0),
                                                    btVector3(0, -0.5f, 0), btVector3(1, 0, 0),
                                                    btVector3(1, 0, 0));
        world->addConstraint(hinge.get(), true);
        // A held body moved by hand, as a script moves a kinematic one.
        pusher = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &small));
        pusher->setCollisionFlags(pusher->getCollisionFlags() |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        pusher->setActivationState(DISABLE_DEACTIVATION);
        pusher->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, -6)));
        world->addRigidBody(pusher.get(),
                            btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter,
                            btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // A trigger riding along with it.
        trigger = std::make_unique<btCollisionObject>();
        trigger->setCollisionShape(&small);
        trigger->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
        trigger->setActivationState(DISABLE_DEACTIVATION);
        world->addCollisionObject(trigger.get(), btBroadphaseProxy::DefaultFilter,
                                  btBroadphaseProxy::AllFilter);
    }

    ~Scene() {
        world->removeConstraint(hinge.get());
        for (auto& b : bodies)
            if (b && b->isInWorld()) world->removeRigidBody(b.get());
        world->removeRigidBody(pusher.get());
        world->removeCollisionObject(trigger.get());
        for (auto& s : statics)
            if (s && s->getBroadphaseHandle()) world->removeCollisionObject(s.get());
    }

    void addStatic(btCollisionShape& shape, const btVector3& at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setActivationState(ISLAND_SLEEPING);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world->addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^
                                      btBroadphaseProxy::SensorTrigger);
        statics.push_back(std::move(o));
    }

    void addBox(const btVector3& at) {
        btVector3 inertia;
        small.calculateLocalInertia(10, inertia);
        auto b = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(10, nullptr, &small, inertia));
        b->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.1f), at));
        world->addRigidBody(b.get());
        bodies.push_back(std::move(b));
    }

    // One step of the test's script, then Bullet's step.
    void step(int n) {
        // The pusher sweeps through the stack from t = 3 s on, long after it fell asleep.
        const float x = n < 150 ? 0.0f : std::min(1.0f, float(n - 150) / 100.0f);
        const btTransform pose(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), x * 2.5f),
                               btVector3(x * 0.5f, 0.6f, -6 + 14 * x));
        // As a script's move does: velocities of its own, which Bullet's save then replaces.
        pusher->setLinearVelocity((pose.getOrigin() - pusher->getWorldTransform().getOrigin()) /
                                  0.02f);
        pusher->setAngularVelocity(btVector3(0, 0.1f, 0));
        pusher->setWorldTransform(pose);
        pusher->setInterpolationWorldTransform(pose);
        trigger->setWorldTransform(pose);
        if (n == 120) {  // scenery and a box taken out: Bullet moves its last objects into the gaps
            world->removeCollisionObject(statics[40].get());
            world->removeRigidBody(bodies[1].get());
        }
        if (n == 200) addBox(btVector3(0, 8, 6));
        if (n == 260) world->addRigidBody(bodies[1].get());
        world->stepSimulation(0.02f, 0, 0.02f);
    }

    /// Every body's pose and velocities, as bytes.
    std::vector<unsigned char> state() const {
        std::vector<unsigned char> out;
        auto put = [&](const void* p, size_t n) {
            const auto* c = static_cast<const unsigned char*>(p);
            out.insert(out.end(), c, c + n);
        };
        std::vector<const btRigidBody*> all{pusher.get()};
        for (const auto& b : bodies) all.push_back(b.get());
        for (const btRigidBody* b : all) {
            const btTransform& t = b->getWorldTransform();
            put(&t, sizeof t);
            put(&b->getLinearVelocity(), sizeof(btVector3));
            put(&b->getAngularVelocity(), sizeof(btVector3));
            put(&b->getInterpolationLinearVelocity(), sizeof(btVector3));
            put(&b->getInterpolationAngularVelocity(), sizeof(btVector3));
            const int s = b->getActivationState();
            put(&s, sizeof s);
        }
        const int manifolds = dispatcher.getNumManifolds();
        put(&manifolds, sizeof manifolds);
        return out;
    }
};

TEST(MovingSetWorld, StepsExactlyAsBulletsOwnWorld) {
    Scene plain(false), moving(true);
    bool slept = false, woke = false;
    btVector3 rest(0, 0, 0);
    for (int n = 0; n < 400; ++n) {
        if (n == 150) rest = plain.bodies[0]->getWorldTransform().getOrigin();
        plain.step(n);
        moving.step(n);
        ASSERT_EQ(moving.state(), plain.state()) << "first difference after step " << n;
        const bool asleep = plain.bodies[0]->getActivationState() == ISLAND_SLEEPING;
        slept = slept || asleep;
        woke = woke || (slept && !asleep);
    }
    // The script did what it is there for: the stack slept, and the pusher woke it.
    EXPECT_TRUE(slept);
    EXPECT_TRUE(woke);
    EXPECT_GT((plain.bodies[0]->getWorldTransform().getOrigin() - rest).length(), 0.3f) << "pushed";
}

}  // namespace
