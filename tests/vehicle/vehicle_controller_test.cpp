// The bus on its wheel colliders in a real physics world: handling figures, the events the
// game relies on, the published speed, the drive force, reset and a golden trajectory.

#include "vehicle/vehicle_controller.h"

#include <cmath>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "tests/physics/physics_event_log.h"
#include "tests/support/flat_ground.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"
#include "tests/support/trajectory_hash.h"
#include "vehicle/bus_rig.h"
#include "vehicle/vehicle_damage.h"

using engine::BusRigTuning;
using engine::GameObject;
using engine::Quat;
using engine::RigidBody;
using engine::Transform;
using engine::Vec3;
using engine::VehicleController;
using testing_support::PhysicsEventLog;

namespace {

constexpr double kStep = 0.02;  // one fixed step per frame

class VehicleTest : public testing_support::HeadlessEngine {
protected:
    void SetUp() override { fresh("Drive"); }

    void fresh(const std::string& name) {
        loadScene(name, [](engine::Scene&) {});
        bus_ = nullptr;
        vc_ = nullptr;
    }

    static Quat slope(float grade) { return testing_support::groundTilt(grade); }

    /// Flat ground, or a plane rising `grade` towards +Z through the origin.
    void ground(float grade = 0) {
        testing_support::addFlatGround(scene(), {.widthM = 600, .lengthM = 600, .grade = grade});
    }

    VehicleController& bus(const BusRigTuning& t = {}, Vec3 at = {0, 0, 0},
                           Quat rot = Quat(1, 0, 0, 0)) {
        bus_ = &engine::buildBusRig(scene(), at, rot, t);
        vc_ = bus_->GetComponent<VehicleController>();
        return *vc_;
    }
    RigidBody& body() { return *bus_->GetComponent<RigidBody>(); }

    /// Lets the bus settle on its springs.
    void settle(double seconds = 1.0) {
        vc_->setInputs(0, 0, 1, 0);
        advance(seconds, kStep);
    }

    /// Runs steps until `done`; fails the test at the limit. Returns the seconds taken.
    template <class Fn>
    double runUntil(Fn done, double maxSeconds, const char* what) {
        return stepUntil(done, maxSeconds, what, kStep);
    }

    bool upright() const { return bus_->transform().up().y > 0.9f; }
    int groundedWheels() const {
        int n = 0;
        for (const auto& w : vc_->wheels) n += w.collider->isGrounded();
        return n;
    }

    GameObject* bus_ = nullptr;
    VehicleController* vc_ = nullptr;
};

// --- Handling figures --------------------------------------------------------------------

enum class Figure { SecondsTo10, BrakeFrom15, TurnRadius, SlopeCreep, SlopeRollFree };

struct HandlingCase {
    const char* name;
    bool car;  ///< the 1.3 t car instead of the 12 t bus
    Figure figure;
    double expected;  ///< seconds, metres or metres per 5 s
    double tolerance;
};

void PrintTo(const HandlingCase& c, std::ostream* os) {
    *os << c.name;
}

class Handling : public VehicleTest, public ::testing::WithParamInterface<HandlingCase> {};

TEST_P(Handling, FigureHolds) {
    const HandlingCase& c = GetParam();
    const BusRigTuning tuning = c.car ? testing_support::shippedLightCar() : BusRigTuning{};
    const bool onSlope = c.figure == Figure::SlopeCreep || c.figure == Figure::SlopeRollFree;
    const float grade = onSlope ? 0.2f : 0.0f;
    ground(grade);
    bus(tuning, slope(grade) * Vec3(0, 0.02f, 0), slope(grade));
    settle();
    double measured = 0;
    switch (c.figure) {
        case Figure::SecondsTo10:
            vc_->setInputs(0, 1, 0, 0);
            measured = runUntil([&] { return vc_->forwardSpeed() >= 10; }, 30, "10 m/s");
            break;
        case Figure::BrakeFrom15: {
            vc_->setInputs(0, 1, 0, 0);
            runUntil([&] { return vc_->forwardSpeed() >= 15; }, 60, "15 m/s");
            const Vec3 from = bus_->transform().position();
            vc_->setInputs(0, 0, 1, 0);
            runUntil([&] { return std::fabs(vc_->forwardSpeed()) < 0.05f; }, 20, "the stop");
            measured = glm::length(bus_->transform().position() - from);
            break;
        }
        case Figure::TurnRadius: {
            // Walking pace at full lock; once steady, the track's spread over a full lap.
            vc_->setInputs(1, 0.25f, 0, 0);
            advance(6, kStep);
            Vec3 lo(1e9f), hi(-1e9f);
            float minUp = 1;
            float heading = 0;
            Vec3 lastFwd = bus_->transform().forward();
            runUntil(
                [&] {
                    const Vec3 p = bus_->transform().position();
                    lo = glm::min(lo, p), hi = glm::max(hi, p);
                    minUp = std::min(minUp, bus_->transform().up().y);
                    const Vec3 f = bus_->transform().forward();
                    heading += std::asin(std::clamp(glm::cross(lastFwd, f).y, -1.0f, 1.0f));
                    lastFwd = f;
                    return std::fabs(heading) >= 6.2832f;
                },
                120, "a full circle");
            EXPECT_GT(minUp, 0.97f) << "leans but does not tip";
            EXPECT_GT(heading, 0) << "positive steer turns right (clockwise from above)";
            measured = 0.25 * double((hi.x - lo.x) + (hi.z - lo.z));
            break;
        }
        case Figure::SlopeCreep:
        case Figure::SlopeRollFree: {
            // Facing uphill on a 20 % grade, brake on (or off): how far it goes in 5 s once
            // settled.
            vc_->setInputs(0, 0, c.figure == Figure::SlopeCreep ? 1.0f : 0.0f, 0);
            if (c.figure == Figure::SlopeCreep) advance(1, kStep);
            const Vec3 from = bus_->transform().position();
            advance(5, kStep);
            measured = glm::length(bus_->transform().position() - from);
            break;
        }
    }
    std::printf("[ figure   ] %s: %.3f\n", c.name, measured);
    EXPECT_NEAR(measured, c.expected, c.tolerance) << c.name;
    EXPECT_TRUE(upright());
    EXPECT_EQ(groundedWheels(), 4);
}

// Measured with the default bus and car rigs on ground of friction 0.8; a change to the
// tyre, suspension or rig that moves one of these outside its tolerance is a regression
// unless the figure is restated here with the reason.
const HandlingCase kHandling[] = {
    {"bus_seconds_0_to_10_mps", false, Figure::SecondsTo10, 4.32, 0.3},
    {"bus_brake_distance_from_15_mps_m", false, Figure::BrakeFrom15, 14.4, 1.0},
    {"bus_turn_radius_full_lock_m", false, Figure::TurnRadius, 9.8, 0.5},
    {"bus_creep_on_20pct_slope_braked_m", false, Figure::SlopeCreep, 0.0, 0.02},
    {"bus_roll_back_on_20pct_slope_free_m", false, Figure::SlopeRollFree, 22.4,
     1.5},  // the slope is real
    {"car_seconds_0_to_10_mps", true, Figure::SecondsTo10, 3.58, 0.3},
    {"car_brake_distance_from_15_mps_m", true, Figure::BrakeFrom15, 14.6, 1.0},
    {"car_turn_radius_full_lock_m", true, Figure::TurnRadius, 4.37, 0.3},
    {"car_creep_on_20pct_slope_braked_m", true, Figure::SlopeCreep, 0.0, 0.02},
};
INSTANTIATE_TEST_SUITE_P(Figures, Handling, ::testing::ValuesIn(kHandling),
                         [](const auto& info) { return std::string(info.param.name); });

// --- What the game relies on ----------------------------------------------------------

TEST_F(VehicleTest, DrivingThroughAVolumeGivesOneEnterAndOneExitFromThePlayerShell) {
    ground();
    GameObject& zone = scene().CreateGameObject("Stop");
    zone.transform().setPosition({0, 1.5f, 25});
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.size = {8, 3, 2};
    box.isTrigger = true;
    auto& log = zone.AddComponent<PhysicsEventLog>();
    bus();
    settle(0.5);
    vc_->setInputs(0, 0.6f, 0, 0);
    runUntil([&] { return bus_->transform().position().z > 45; }, 40, "the bus to pass the stop");
    ASSERT_EQ(log.count("enter"), 1);
    ASSERT_EQ(log.count("exit"), 1);
    EXPECT_EQ(log.entries[0].object, "Body");
    EXPECT_EQ(log.entries[0].tag, "Player");
    EXPECT_EQ(log.entries[1].what, "exit");

    // Back into the volume, then switched off inside it: the exit comes at once.
    vc_->setInputs(0, -0.6f, 0, 0);
    runUntil([&] { return log.count("enter") == 2; }, 40, "the bus to reverse into the stop");
    vc_->park();
    step(5, kStep);
    bus_->SetActive(false);
    EXPECT_EQ(log.count("exit"), 2);
    step(5, kStep);
    EXPECT_EQ(log.count("enter"), 2);
    EXPECT_EQ(log.count("exit"), 2);
}

TEST_F(VehicleTest, HittingACrashBodyIsReportedOnceWithTheImpactSpeedAndDents) {
    ground();
    GameObject& car = scene().CreateGameObject("Parked car");
    car.setTag("crash");
    car.transform().setPosition({0, 1, 30});
    car.AddComponent<engine::BoxCollider>().size = {4, 2, 2};
    bus();
    auto& log = bus_->AddComponent<PhysicsEventLog>();
    Transform& front = scene().CreateGameObject("Front bumper", &bus_->transform()).transform();
    front.setLocalPosition({0, 1, 5.7f});
    Transform& rear = scene().CreateGameObject("Rear bumper", &bus_->transform()).transform();
    rear.setLocalPosition({0, 1, -5.7f});
    auto& damage = bus_->AddComponent<engine::VehicleDamage>();
    damage.parts = {&front, &rear};
    damage.repairByKey = true;
    damage.Awake();  // the parts were set after the component woke
    settle(0.5);
    vc_->setInputs(0, 1, 0, 0);
    float speedBefore = 0;
    runUntil(
        [&] {
            if (log.count("hit") == 0) speedBefore = vc_->forwardSpeed();
            return log.count("hit") > 0;
        },
        30, "the crash");
    ASSERT_EQ(log.entries[0].tag, "crash");
    EXPECT_EQ(log.entries[0].collision.gameObject, &car);
    EXPECT_GT(speedBefore, 5.0f);
    EXPECT_NEAR(log.entries[0].collision.relativeSpeed, speedBefore, 0.1f * speedBefore);
    // Still on full throttle, pressed against it: no new contact starts.
    advance(2, kStep);
    int hits = 0;
    for (const auto& e : log.entries) hits += e.what == "hit" && e.tag == "crash";
    EXPECT_EQ(hits, 1);

    EXPECT_EQ(damage.hardHits(), 1);
    EXPECT_LT(front.localPosition().z, 5.7f - 0.05f)
        << "the front, nearest the impact, is pushed in";
    EXPECT_GT(front.localPosition().z, 5.7f - damage.maxDent - 1e-4f) << "no deeper than the limit";
    EXPECT_EQ(rear.localPosition(), Vec3(0, 1, -5.7f));
    damage.repairByKey = false;
    press(damage.repairKey);
    step(1, kStep);
    release(damage.repairKey);
    step(1, kStep);
    EXPECT_LT(front.localPosition().z, 5.7f - 0.05f)
        << "the key does nothing while the switch is off";
    damage.repairByKey = true;
    press(damage.repairKey);
    step(1, kStep);
    EXPECT_EQ(front.localPosition(), Vec3(0, 1, 5.7f)) << "the key repairs";
}

TEST_F(VehicleTest, KinematicFreezeHoldsTheBusUnderFullThrottleUntilCleared) {
    ground();
    bus();
    settle(0.5);
    const Vec3 held = bus_->transform().position();
    body().setKinematic(true);
    vc_->setInputs(0, 1, 0, 0);
    advance(2, kStep);
    EXPECT_LT(glm::length(bus_->transform().position() - held), 1e-4f);
    EXPECT_EQ(vc_->forwardSpeed(), 0.0f);
    body().setKinematic(false);
    advance(2, kStep);
    EXPECT_GT(bus_->transform().position().z - held.z, 2.0f) << "drives off once released";
    EXPECT_TRUE(upright());
}

TEST_F(VehicleTest, StrongerDriveForceClimbsFaster) {
    // The same 15 % climb from rest for 6 s at 30000 N and at 45000 N.
    float distance[2] = {0, 0};
    const float forces[2] = {30000, 45000};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(forces[i]);
        fresh("Climb" + std::to_string(i));
        ground(0.15f);
        bus({}, slope(0.15f) * Vec3(0, 0.02f, 0), slope(0.15f));
        settle(0.5);
        if (i == 1) vc_->setMaxDriveForce(forces[i]);
        EXPECT_EQ(vc_->maxDriveForce(), forces[i]);
        const Vec3 from = bus_->transform().position();
        vc_->setInputs(0, 1, 0, 0);
        advance(6, kStep);
        distance[i] =
            glm::dot(bus_->transform().position() - from, slope(0.15f) * engine::kForward);
        EXPECT_TRUE(upright());
    }
    // Net pull uphill: 30000 − 12000·g·sin(8.5°) ≈ 12600 N against 27600 N at 45000.
    EXPECT_GT(distance[0], 5.0f);
    EXPECT_GT(distance[1], 1.6f * distance[0]);
}

TEST_F(VehicleTest, WheelsSpinningOnIceWindUpNoFasterThanTheTopSpeed) {
    // Full throttle from rest on a slippery 15 % climb: the driven wheels spin, but the engine
    // turns them no faster than the top speed, and once the throttle is lifted on the flat
    // nothing stored in them pushes the bus on.
    BusRigTuning t;
    t.grip = 0.15f;
    ground(0.15f);
    bus(t, slope(0.15f) * Vec3(0, 0.02f, 0), slope(0.15f));
    settle(0.5);
    float fastestRim = 0;
    vc_->setInputs(0, 1, 0, 0);
    for (int i = 0; i < int(5.0 / kStep); ++i) {
        step(1, kStep);
        for (const auto& w : vc_->wheels)
            fastestRim =
                std::max(fastestRim, std::fabs(w.collider->rpm()) / 9.5493f * t.wheelRadius);
    }
    EXPECT_GT(fastestRim, 5.0f) << "the wheels never spun: the case shows nothing";
    EXPECT_LE(fastestRim, t.topSpeed * 1.02f);

    fresh("Coast");
    ground();
    bus(t);
    settle(0.5);
    vc_->setInputs(0, 1, 0, 0);
    advance(4, kStep);
    vc_->setInputs(0, 0, 0, 0);
    step(1, kStep);
    const float lifted = vc_->forwardSpeed();
    ASSERT_GT(lifted, 1.0f);
    float fastest = lifted;
    for (int i = 0; i < int(3.0 / kStep); ++i) {
        step(1, kStep);
        fastest = std::max(fastest, vc_->forwardSpeed());
    }
    EXPECT_LT(fastest, lifted + 0.5f) << "the bus sped up with the throttle lifted";
}

TEST_F(VehicleTest, BusSpeedIsTheSignedForwardSpeedAfterEveryStep) {
    ground();
    // Turned 90° so forward is +X: the published value must follow the bus's own axis.
    bus({}, {0, 0, 0}, glm::angleAxis(glm::radians(90.0f), engine::kUp));
    settle(0.5);
    bool sawNegative = false, sawPositive = false;
    // Three seconds forward, then reverse throttle: it slows, stops and backs away.
    for (auto [throttle, steps] : {std::pair{1.0f, 150}, std::pair{-1.0f, 350}}) {
        vc_->setInputs(0, throttle, 0, 0);
        for (int i = 0; i < steps; ++i) {
            step(1, kStep);
            const float expected = glm::dot(body().velocity(), bus_->transform().forward());
            ASSERT_FLOAT_EQ(store().getFloat("BusSpeed", 1e9f), expected) << "step " << i;
            sawPositive |= expected > 3;
            sawNegative |= expected < -1;
        }
    }
    EXPECT_TRUE(sawPositive);
    EXPECT_TRUE(sawNegative) << "reverse publishes a negative speed";
    EXPECT_NEAR(vc_->forwardSpeed(), body().velocity().x, 0.2f);
}

TEST_F(VehicleTest, InputsAreClampedAndParkStopsTheBus) {
    ground();
    bus();
    vc_->setInputs(-3, 2, 5, -1);
    EXPECT_EQ(vc_->steerInput(), -1.0f);
    EXPECT_EQ(vc_->throttleInput(), 1.0f);
    EXPECT_EQ(vc_->brakeInput(), 1.0f);
    EXPECT_EQ(vc_->handbrakeInput(), 0.0f);
    vc_->setInputs(0, 1, 0, 0);
    advance(4, kStep);
    ASSERT_GT(vc_->forwardSpeed(), 5.0f);
    vc_->park();
    EXPECT_EQ(vc_->throttleInput(), 0.0f);
    EXPECT_EQ(vc_->brakeInput(), 1.0f);
    runUntil([&] { return std::fabs(vc_->forwardSpeed()) < 0.01f; }, 10, "the parked bus to stop");
    const Vec3 stopped = bus_->transform().position();
    advance(3, kStep);
    EXPECT_LT(glm::length(bus_->transform().position() - stopped), 0.01f);
}

TEST_F(VehicleTest, ResetStandsTheBusUprightOnItsHeadingLifted) {
    ground();
    bus();
    settle(0.5);
    vc_->setInputs(1, 1, 0, 0);
    advance(3, kStep);
    // Knock it about: a tilt and a spin, as after a roll-over.
    const Quat knocked = bus_->transform().rotation() * glm::angleAxis(0.6f, engine::kForward) *
                         glm::angleAxis(0.3f, engine::kRight);
    body().teleport(bus_->transform().position() + Vec3(0, 1, 0), knocked);
    body().setAngularVelocity({1, 2, 3});
    const Vec3 before = bus_->transform().position();
    const Vec3 f = bus_->transform().forward();
    const float heading = std::atan2(f.x, f.z);
    vc_->reset();
    EXPECT_NEAR(bus_->transform().position().y, before.y + 1.6f, 1e-4f);
    EXPECT_NEAR(bus_->transform().position().x, before.x, 1e-4f);
    EXPECT_NEAR(bus_->transform().up().y, 1.0f, 1e-5f) << "pitch and roll 0";
    const Vec3 f2 = bus_->transform().forward();
    EXPECT_NEAR(std::atan2(f2.x, f2.z), heading, 1e-4f) << "same heading";
    EXPECT_EQ(body().velocity(), Vec3(0));
    EXPECT_EQ(body().angularVelocity(), Vec3(0));
    // And it lands on its wheels.
    vc_->park();
    advance(3, kStep);
    EXPECT_TRUE(upright());
    EXPECT_EQ(groundedWheels(), 4);
}

TEST_F(VehicleTest, TelemetryShowsEachWheelsSignedRpmAndTheVisualsFollow) {
    ground();
    bus();
    settle(0.5);
    vc_->setInputs(0, 1, 0, 0);
    advance(3, kStep);
    const float v = vc_->forwardSpeed();
    for (const auto& w : vc_->wheels) {
        // Rolling without much slip: rpm matches the ground speed.
        EXPECT_NEAR(w.collider->rpm(), v / w.collider->radius * 9.5493f,
                    0.1f * std::fabs(v / w.collider->radius * 9.5493f));
        Vec3 p;
        Quat q;
        w.collider->GetWorldPose(p, q);
        EXPECT_LT(glm::length(w.visual->position() - p), 1e-4f);
        EXPECT_NEAR(p.y, w.collider->radius, 0.03f) << "wheel centre one radius over the ground";
    }
    vc_->setInputs(0, 0, 1, 0);
    runUntil([&] { return std::fabs(vc_->forwardSpeed()) < 0.05f; }, 20, "the stop");
    vc_->setInputs(0, -1, 0, 0);
    advance(2, kStep);
    for (const auto& w : vc_->wheels)
        EXPECT_LT(w.collider->rpm(), -10) << "reverse spins backwards";
}

TEST_F(VehicleTest, TandemBusStandsLevelOnSixWheelsAndDrivesStraight) {
    ground();
    BusRigTuning t;
    t.tandemSpacing = 1.4f;
    bus(t);
    ASSERT_EQ(vc_->wheels.size(), 6u);
    settle(1.5);
    EXPECT_EQ(groundedWheels(), 6);
    EXPECT_GT(bus_->transform().up().y, 0.9999f) << "stands level";
    EXPECT_NEAR(bus_->transform().position().y, 0.0f, 0.02f) << "at its ride height";
    // Half the weight on the front pair, the other half over the four tandem wheels.
    const float weight = t.mass * 9.81f;
    for (const auto& w : vc_->wheels) {
        const bool front = w.steers;
        const float share = front ? weight / 4 : weight / 8;
        EXPECT_NEAR(w.collider->load(), share, 0.15f * share) << w.collider->gameObject().name();
    }
    vc_->setInputs(0, 1, 0, 0);
    advance(4, kStep);
    EXPECT_GT(bus_->transform().position().z, 10.0f);
    EXPECT_NEAR(bus_->transform().position().x, 0.0f, 0.2f) << "no pull to one side";
}

TEST_F(VehicleTest, SameInputsFromTheSameStartGiveTheSameTrajectory) {
    auto run = [&](const std::string& name) {
        fresh(name);
        ground();
        bus({}, {0, 0.1f, 0});
        testing_support::TrajectoryHash hash;
        testing_support::CoarseTrace trace;
        for (int i = 0; i < 400; ++i) {
            const float t = float(i) * 0.02f;
            vc_->setInputs(std::sin(t), i < 300 ? 0.8f : 0.0f, i >= 300 ? 0.7f : 0.0f, 0);
            step(1, kStep);
            hash.add(bus_->transform());
            trace.add((i + 1) * double(kStep), bus_->transform());
        }
        EXPECT_GT(glm::length(bus_->transform().position()), 20.0f) << "it really drove";
        return std::make_pair(hash.value(), trace.poses());
    };
    const auto [first, firstTrace] = run("A");
    const uint64_t second = run("B").first;
    EXPECT_EQ(first, second);
    // The golden trajectory of the default bus rig (same in Debug and Release builds).
    // Restate it only with the reason: a tyre, suspension, rig or step-order change.
    EXPECT_EQ(first, 256100990658209870ull) << "the bus now drives a different path";
    // The same path a pose a second: where a changed path left it, and how far.
    const std::vector<testing_support::CoarsePose> goldenTrace = {
        {0.154, 0.000, 0.878, 2.57},     {1.179, 0.000, 3.029, 15.63},
        {3.377, 0.000, 6.365, 29.31},    {5.743, 0.000, 11.579, 22.14},
        {5.613, 0.000, 18.413, -6.28},   {2.107, 0.000, 25.969, -29.99},
        {-0.613, 0.000, 30.732, -29.72}, {-0.689, 0.000, 30.951, -28.72}};
    EXPECT_TRUE(testing_support::followsTrace(goldenTrace, firstTrace));
}

}  // namespace
