// The wheel collider on a body whose ground is an injected ray caster: a flat plane at y = 0
// with friction 1. One wheel under a body whose rotation is frozen, so each case sees the
// suspension and tyre alone.

#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "tests/support/headless_engine.h"

using engine::GameObject;
using engine::RigidBody;
using engine::Vec3;
using engine::WheelCollider;

namespace {

// Fifty steps make a second, so step(10, kStep) covers 0.2 s and advance(3, kStep) covers 150
// steps.
constexpr double kStep = 0.02;
constexpr float kG = 9.81f;

// rig() builds the car anew inside the current scene and repoints body_ and wheel_, so a test that
// loads another scene must call it again before using them. The ground switch and the cast counter
// live in the fixture, and the caster reads them through this.
class WheelColliderTest : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Wheel", [](engine::Scene&) {});
    }

    /// A body of `mass` with its wheel mounted `mountHeight` m over the plane.
    WheelCollider& rig(float mass, float mountHeight = 0.75f) {
        GameObject& root = scene().CreateGameObject("Body");
        root.transform().setPosition({0, mountHeight, 0});
        body_ = &root.AddComponent<RigidBody>();
        body_->setMass(mass);
        body_->setConstraints(engine::kFreezeRotation);
        GameObject& w = scene().CreateGameObject("Wheel", &root.transform());
        wheel_ = &w.AddComponent<WheelCollider>();
        wheel_->setRayCaster(
            [this](const Vec3& o, const Vec3& d, float len, engine::WheelRayHit& hit) {
                ++casts_;
                // A ray that is level or points up can't meet the plane. Leaving here also keeps
                // the division below away from zero.
                if (!groundPresent_ || d.y >= 0) return false;
                // Solves o.y + t * d.y = 0 for the distance along the ray: from 0.75 m straight
                // down, t = 0.75 / 1 = 0.75.
                const float t = o.y / -d.y;
                if (t > len) return false;
                hit.point = o + d * t;
                hit.normal = {0, 1, 0};
                hit.distance = t;
                hit.friction = 1.0f;
                return true;
            });
        return *wheel_;
    }

    RigidBody* body_ = nullptr;
    WheelCollider* wheel_ = nullptr;
    bool groundPresent_ = true;
    int casts_ = 0;
};

TEST_F(WheelColliderTest, SpringCarriesTheLoadAtItsStaticCompression) {
    struct Case {
        float mass, spring, damper;
    };
    // At rest the spring force equals the weight, so compression is m * g / k: about 0.065 m,
    // 0.098 m and 0.081 m for the three cases.
    for (Case c : {Case{400, 60000, 6000}, Case{3000, 300000, 30000}, Case{325, 40000, 4000}}) {
        SCOPED_TRACE(c.mass);
        loadScene("Load" + std::to_string(int(c.mass)), [](engine::Scene&) {});
        WheelCollider& w = rig(c.mass);
        w.spring = c.spring;
        w.damper = c.damper;
        advance(3, kStep);
        ASSERT_TRUE(w.isGrounded());
        EXPECT_GT(casts_, 100) << "the injected caster is the one asked";
        EXPECT_NEAR(w.compression(), c.mass * kG / c.spring, 1e-3f);
        EXPECT_NEAR(w.load(), c.mass * kG, 0.01f * c.mass * kG);
        EXPECT_NEAR(glm::length(body_->velocity()), 0.0f, 1e-3f) << "settled, not bouncing";
        Vec3 p;
        engine::Quat q;
        w.GetWorldPose(p, q);
        EXPECT_NEAR(p.y, w.radius, 1e-3f) << "wheel centre sits one radius over the ground";
    }
}

TEST_F(WheelColliderTest, WithoutGroundTheWheelHangsAndSpinsFreely) {
    WheelCollider& w = rig(400);
    // The caster reads this flag at every cast, so clearing it after rig() still takes the ground
    // away before the first step.
    groundPresent_ = false;
    w.motorTorque = 50;
    step(10, kStep);
    EXPECT_FALSE(w.isGrounded());
    EXPECT_EQ(w.load(), 0.0f);
    // Free fall for 0.2 s gives about -1.96 m/s, well past the limit.
    EXPECT_LT(body_->velocity().y, -1.0f) << "nothing holds the body up";
    const float inertia = 0.5f * w.mass * w.radius * w.radius;
    // Spin is torque / inertia * 0.2 s in rad/s, and 9.5493 (60 / 2π) turns it into rpm. The
    // inertia is that of a solid disc.
    EXPECT_NEAR(w.rpm(), 50 / inertia * 0.2f * 9.5493f, 0.5f) << "torque over inertia, 10 steps";
    Vec3 p;
    engine::Quat q;
    w.GetWorldPose(p, q);
    EXPECT_NEAR(p.y, w.transform().position().y - w.suspensionDistance, 1e-4f) << "fully extended";
    w.motorTorque = 0;
    // The drive built up 50 * 0.2 = 10 N·m·s of spin, while one step of this brake can remove 1000
    // * 0.02 = 20. Without a clamp at zero the wheel would end up turning backwards.
    w.brakeTorque = 1000;
    step(2, kStep);
    EXPECT_EQ(w.rpm(), 0.0f) << "the brake stops it and does not turn it back";
}

TEST_F(WheelColliderTest, RollingWheelSpinsAtGroundSpeedAndItsPoseTurnsWithIt) {
    WheelCollider& w = rig(400);
    advance(1, kStep);
    for (float v : {4.0f, -2.0f}) {
        SCOPED_TRACE(v);
        body_->setVelocity({0, 0, v});
        advance(1, kStep);
        // Uses the speed the body has now, not v, because rolling for a second may have changed
        // it.
        const float omega = body_->velocity().z / w.radius;
        EXPECT_NEAR(w.rpm(), omega * 9.5493f, 0.02f * std::fabs(omega * 9.5493f)) << "signed";
        // The pose turns about the axle by the spin of one step.
        Vec3 p0, p1;
        engine::Quat q0, q1;
        w.GetWorldPose(p0, q0);
        step(1, kStep);
        w.GetWorldPose(p1, q1);
        // Taking the difference in the first pose's own frame leaves a pure turn about the axle,
        // whichever way the wheel had already turned.
        const engine::Quat turn = glm::inverse(q0) * q1;
        // A turn by a about X has x = sin(a/2) and w = cos(a/2), so twice the arctangent gives a
        // with its sign.
        const float angle = 2.0f * std::atan2(turn.x, turn.w);  // about +X
        EXPECT_NEAR(angle, w.rpm() / 9.5493f * float(kStep), 2e-3f);
    }
}

TEST_F(WheelColliderTest, TractionSaturatesAtTheGripWhateverTheSubSteps) {
    struct Case {
        int below, above;
    };
    for (Case c : {Case{1, 1}, Case{5, 1}, Case{20, 20}}) {
        SCOPED_TRACE(c.below * 100 + c.above);
        loadScene("Sub" + std::to_string(c.below * 100 + c.above), [](engine::Scene&) {});
        WheelCollider& w = rig(400);
        // The threshold is a speed of 5: speed 1 takes the first count and speed 10 the second.
        w.ConfigureVehicleSubsteps(5, c.below, c.above);
        EXPECT_EQ(w.substepsFor(1), c.below);
        EXPECT_EQ(w.substepsFor(10), c.above);
        w.rollingResistance = 0;
        advance(1, kStep);
        // Far more torque than the tyre can put down: the push is the grip, mu · load.
        w.motorTorque = 5000;
        const float v0 = body_->velocity().z;
        advance(2, kStep);
        const float accel = (body_->velocity().z - v0) / 2.0f;
        // Grip is mu * m * g, so mass cancels and the acceleration is mu * g for each sub-step
        // setting.
        EXPECT_NEAR(accel, kG * w.forwardFriction, 0.1f * kG);
        EXPECT_GT(w.forwardSlip(), 1.0f) << "the wheel spins";
        EXPECT_TRUE(std::isfinite(w.rpm()));
    }
}

TEST_F(WheelColliderTest, SideSlipIsStoppedWithoutOvershoot) {
    WheelCollider& w = rig(400);
    advance(1, kStep);
    body_->setVelocity({5, 0, 0});
    int steps = 0;
    while (body_->velocity().x > 1e-3f) {
        // Bounds the loop at just under 4 s, so a slip that never dies fails the test rather than
        // hanging it.
        ASSERT_LT(++steps, 200) << "the side slip never stopped";
        step(1, kStep);
    }
    // Sliding, the side force is the grip: at most mu · g of deceleration.
    EXPECT_GE(float(steps) * float(kStep), 5.0f / (kG * w.sidewaysFriction) - 0.05f)
        << "no more than the grip";
    EXPECT_LE(float(steps) * float(kStep), 5.0f / (kG * w.sidewaysFriction) + 0.3f)
        << "and the full grip";
    // Another 0.4 s, long enough for a side force that overshot to show up as motion towards -X.
    step(20, kStep);
    EXPECT_GT(body_->velocity().x, -0.01f) << "no swing back the other way";
    EXPECT_NEAR(body_->velocity().x, 0.0f, 0.01f);
}

}  // namespace
