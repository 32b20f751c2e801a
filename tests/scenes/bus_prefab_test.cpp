// The five playable buses on flat ground in a real physics world: how each is tagged and
// which parts start hidden or switched off, frozen until the engine starts, drivable and
// upright under full throttle, up a 20 % grade, different from one another, and an engine
// note that stays silent until the starter and then rises with speed.

#include "scenes/bus_prefab.h"

#include <cmath>
#include <functional>
#include <set>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "scenes/bus_engine_sound.h"
#include "tests/support/flat_ground.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"
#include "tests/support/trajectory_hash.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_damage.h"
#include "vehicle/vehicle_view_config.h"

using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

namespace {

constexpr double kStep = 0.02;  // one physics step per frame

class BusPrefab : public testing_support::HeadlessEngine,
                  public ::testing::WithParamInterface<int> {
protected:
    /// A fresh scene with ground rising `grade` (rise over run) towards +Z through the origin,
    /// and bus `number` on it.
    void build(int number, float grade = 0) {
        loadScene("Bus", [](engine::Scene&) {});
        tilt_ = testing_support::groundTilt(grade);
        testing_support::addFlatGround(scene(), {.widthM = 400, .lengthM = 1200, .grade = grade});
        bus = game::buildGameplayBus(scene(), testing_support::shippedBus(number));
        if (grade != 0) body().teleport(Vec3(0), tilt_);
    }
    engine::RigidBody& body() const { return *bus.root->GetComponent<engine::RigidBody>(); }
    float speed() const { return bus.vehicle->forwardSpeed(); }
    bool upright() const {
        return glm::dot(bus.root->transform().up(), tilt_ * engine::kUp) > 0.9f;
    }

    /// The engine-start step of the drive controls: constraints off, starter switched on.
    void startEngine() {
        body().setConstraints(engine::kConstraintsNone);
        bus.startEngineSound->setEnabled(true);
    }
    void settle() {
        bus.vehicle->setInputs(0, 0, 1, 0);
        advance(1.0, kStep);
    }
    /// Steps until `done`; fails at the limit and whenever the bus tips. Seconds taken.
    double runUntil(const std::function<bool()>& done, double maxSeconds, const char* what) {
        for (int i = 0; i < int(maxSeconds / kStep); ++i) {
            if (done()) return double(i) * kStep;
            step(1, kStep);
            if (!upright()) {
                ADD_FAILURE() << "tipped over waiting for " << what;
                return maxSeconds;
            }
        }
        ADD_FAILURE() << "timed out waiting for " << what;
        return maxSeconds;
    }

    game::BusParts bus;
    Quat tilt_{1, 0, 0, 0};
};

void collectColliders(Transform& t, std::vector<GameObject*>& out) {
    GameObject& g = t.gameObject();
    if (g.GetComponent<engine::Collider>() || g.GetComponent<engine::WheelCollider>())
        out.push_back(&g);
    for (Transform* c : t.children()) collectColliders(*c, out);
}

TEST_P(BusPrefab, NamesTagsAndStartingState) {
    const int n = GetParam();
    build(n);
    step();
    GameObject& root = *bus.root;
    EXPECT_EQ(root.name(), "Bus" + std::to_string(n));
    EXPECT_EQ(root.tag(), "Bus");
    EXPECT_EQ(root.transform().position(), Vec3(0));
    EXPECT_EQ(body().constraints(), uint32_t(engine::kFreezeAll));

    std::vector<GameObject*> colliders;
    collectColliders(root.transform(), colliders);
    EXPECT_GE(colliders.size(), 5u) << "shell and four wheels";
    for (GameObject* c : colliders) {
        SCOPED_TRACE(c->name());
        EXPECT_EQ(c->tag(), "Player");
        EXPECT_EQ(c->transform().parent(), &root.transform())
            << "the bus root is the collider's parent";
    }

    // Lamps the cockpit looks up by name when the level starts must be there and shown.
    for (const char* name : {"Headlight", "Left-Ind", "right-ind", "FrontDoor", "BackDoor"}) {
        SCOPED_TRACE(name);
        Transform* t = root.transform().Find(name);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->gameObject().activeInHierarchy());
    }
    EXPECT_EQ(&root.transform().Find("FrontDoor")->gameObject(), bus.frontDoor);
    EXPECT_EQ(&root.transform().Find("BackDoor")->gameObject(), bus.backDoor);

    // The body's wheels ride on the rig's wheel visuals, which the vehicle spins.
    for (const auto& w : bus.vehicle->wheels) {
        SCOPED_TRACE(w.collider->gameObject().name());
        ASSERT_NE(w.visual, nullptr);
        ASSERT_EQ(w.visual->childCount(), 1);
        EXPECT_NE(w.visual->GetChild(0)->Find("Tyre"), nullptr);
        EXPECT_NEAR(glm::length(w.visual->GetChild(0)->position() - w.visual->position()), 0.0f,
                    1e-4f);
    }

    ASSERT_NE(bus.mirror, nullptr);
    EXPECT_FALSE(bus.mirror->activeSelf());
    ASSERT_FALSE(bus.brakeLights.empty());
    for (GameObject* b : bus.brakeLights) EXPECT_FALSE(b->activeSelf());
    ASSERT_NE(bus.siren, nullptr);
    EXPECT_FALSE(bus.siren->activeSelf());

    struct Src {
        const char* what;
        engine::AudioSource* s;
        bool loop;
    };
    for (const Src& s :
         {Src{"starter", bus.startEngineSound, false}, Src{"engine", bus.engineSound, true},
          Src{"horn", bus.horn, true}, Src{"indicator", bus.indicatorSound, true}}) {
        SCOPED_TRACE(s.what);
        ASSERT_NE(s.s, nullptr);
        EXPECT_NE(s.s->clip, nullptr);
        EXPECT_FALSE(s.s->enabled());
        EXPECT_FALSE(s.s->isPlaying());
        EXPECT_TRUE(s.s->playOnAwake) << "switching it on plays it";
        EXPECT_EQ(s.s->loop, s.loop);
    }
    ASSERT_NE(bus.sirenSound, nullptr);
    EXPECT_NE(bus.sirenSound->clip, nullptr);
    EXPECT_FALSE(bus.sirenSound->isPlaying());

    ASSERT_NE(bus.viewConfig, nullptr);
    EXPECT_NE(bus.viewConfig->lookAtPoint, nullptr);
    for (Transform* p : bus.viewConfig->driverViewPoints) {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isChildOf(root.transform()));
    }
    ASSERT_NE(bus.damage, nullptr);
    EXPECT_TRUE(bus.damage->repairByKey);
    EXPECT_EQ(bus.damage->repairKey, engine::Key::Home) << "R is the reverse gear";
}

TEST_P(BusPrefab, StaysPutUnderThrottleUntilTheEngineStarts) {
    build(GetParam());
    step();
    const Vec3 start = bus.root->transform().position();
    bus.vehicle->setInputs(0, 1, 0, 0);
    advance(3.0, kStep);
    EXPECT_LT(glm::length(bus.root->transform().position() - start), 0.01f);
    EXPECT_LT(std::fabs(speed()), 0.01f);
}

TEST_P(BusPrefab, ReachesEightMetresPerSecondAndStaysUpright) {
    build(GetParam());
    startEngine();
    settle();
    ASSERT_TRUE(upright());
    bus.vehicle->setInputs(0, 1, 0, 0);
    const double t = runUntil([&] { return speed() >= 8.0f; }, 8.0, "8 m/s");
    EXPECT_LT(t, 8.0);
    // At 8 m/s a wheel turns a sixth of a radian or more per step.
    Transform& tyre = *bus.vehicle->wheels.back().visual->GetChild(0);
    auto spin = [&] { return glm::inverse(bus.root->transform().rotation()) * tyre.rotation(); };
    const Quat before = spin();
    step(1, kStep);
    EXPECT_LT(std::fabs(glm::dot(before, spin())), 0.999f) << "the wheel turns as it rolls";
    // Full lock at speed: it turns, and stays on its wheels.
    bus.vehicle->setInputs(1, 1, 0, 0);
    const Vec3 heading = bus.root->transform().forward();
    runUntil([&] { return glm::dot(bus.root->transform().forward(), heading) < 0.0f; }, 20.0,
             "a half turn");
}

TEST_P(BusPrefab, ClimbsATwentyPercentGrade) {
    build(GetParam(), 0.2f);
    startEngine();
    settle();
    const float startAlong = glm::dot(bus.root->transform().position(), tilt_ * engine::kForward);
    bus.vehicle->setInputs(0, 1, 0, 0);
    runUntil(
        [&] {
            return glm::dot(bus.root->transform().position(), tilt_ * engine::kForward) -
                       startAlong >
                   30.0f;
        },
        30.0, "30 m up the slope");
}

// A full lock at walking pace, a few degrees at top speed: held at speed, full lock turns the
// bus as hard as its file says and no harder, so a tap of the keys never throws it off the
// road sideways.
TEST_P(BusPrefab, SteeringLockNarrowsWithSpeed) {
    const game::BusModel& model = testing_support::shippedBus(GetParam());
    build(GetParam());
    const engine::VehicleController& vc = *bus.vehicle;
    EXPECT_FLOAT_EQ(vc.steerLockDeg(1.4f), model.rig.maxSteerAngleDeg) << "walking pace";
    EXPECT_GE(vc.steerLockDeg(vc.topSpeed), 1.0f);
    EXPECT_LE(vc.steerLockDeg(vc.topSpeed), 6.0f) << "a few degrees at top speed";
    for (float v = 0; v < vc.topSpeed; v += 0.5f)
        EXPECT_LE(vc.steerLockDeg(v + 0.5f), vc.steerLockDeg(v)) << v << " m/s";

    startEngine();
    settle();
    bus.vehicle->setInputs(0, 1, 0, 0);
    runUntil([&] { return speed() > 15.0f; }, 40.0, "15 m/s");
    // Full lock at speed, holding the speed: once the bus has swung into the turn, how hard it
    // is pulled sideways and how far it slides.
    float worstPull = 0, worstSlipDeg = 0;
    engine::Vec3 lastFwd = bus.root->transform().forward();
    for (int i = 0; i < int(3.0 / kStep); ++i) {
        bus.vehicle->setInputs(1, speed() < 15.0f ? 0.6f : 0.0f, 0, 0);
        step(1, kStep);
        ASSERT_TRUE(upright()) << "tipped at step " << i;
        const engine::Vec3 f = bus.root->transform().forward();
        const float yawRate = std::asin(std::clamp(glm::cross(lastFwd, f).y, -1.0f, 1.0f)) / kStep;
        lastFwd = f;
        if (i < int(1.0 / kStep)) continue;
        const engine::Vec3 v = body().velocity();
        const float flat = glm::length(glm::vec2(v.x, v.z));
        worstPull = std::max(worstPull, std::fabs(yawRate) * flat);
        const float cosSlip = glm::dot(glm::vec2(v.x, v.z), glm::vec2(f.x, f.z)) /
                              std::max(1e-3f, flat * glm::length(glm::vec2(f.x, f.z)));
        worstSlipDeg =
            std::max(worstSlipDeg, glm::degrees(std::acos(std::clamp(cosSlip, -1.0f, 1.0f))));
    }
    std::printf("[ steering ] bus %d: pull %.2f m/s2 (file %.2f), slip %.1f deg, lock %.1f deg\n",
                GetParam(), worstPull, vc.fullLockPull, worstSlipDeg, vc.steerLockDeg(15));
    EXPECT_GT(worstPull, 0.5f * vc.fullLockPull) << "it does turn";
    EXPECT_LT(worstPull, 1.3f * vc.fullLockPull);
    EXPECT_LT(worstSlipDeg, 6.0f) << "the tyres hold";
}

TEST_P(BusPrefab, EngineNoteSilentUntilStartedThenRisesWithSpeed) {
    build(GetParam());
    body().setConstraints(engine::kConstraintsNone);
    settle();
    bus.vehicle->setInputs(0, 1, 0, 0);
    advance(1.0, kStep);
    EXPECT_FALSE(bus.engineSound->enabled()) << "no note before the starter";
    EXPECT_FALSE(bus.engineSound->isPlaying());

    bus.vehicle->setInputs(0, 0, 1, 0);
    runUntil([&] { return std::fabs(speed()) < 0.05f; }, 15.0, "stopped");
    bus.vehicle->setInputs(0, 0, 0, 0);
    bus.startEngineSound->setEnabled(true);
    EXPECT_TRUE(bus.startEngineSound->isPlaying());
    runUntil([&] { return bus.engineSoundDriver->running(); }, 3.0, "the engine to catch");
    EXPECT_TRUE(bus.engineSound->enabled());
    EXPECT_TRUE(bus.engineSound->isPlaying());
    advance(1.0, kStep);
    const float idle = bus.engineSound->pitch;

    bus.vehicle->setInputs(0, 1, 0, 0);
    runUntil([&] { return speed() > 4.0f; }, 10.0, "4 m/s");
    advance(0.5, kStep);
    const float slow = bus.engineSound->pitch;
    runUntil([&] { return speed() > 12.0f; }, 20.0, "12 m/s");
    advance(0.5, kStep);
    const float fast = bus.engineSound->pitch;
    EXPECT_GT(slow, idle + 0.05f);
    EXPECT_GT(fast, slow + 0.2f);
}

INSTANTIATE_TEST_SUITE_P(FiveBuses, BusPrefab, ::testing::Range(1, game::kBusCount + 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Bus" + std::to_string(i.param);
                         });

// The garage sells five different buses: each has its own mass and length, and on the flat
// each tops out at its own speed, in the order its tuning says.
class BusLineup : public BusPrefab {};

TEST_F(BusLineup, FiveBusesDifferInMassLengthAndTopSpeed) {
    struct Figures {
        float mass, length, tuned, measured;
    };
    std::vector<Figures> fig;
    for (int n = 1; n <= game::kBusCount; ++n) {
        SCOPED_TRACE("bus " + std::to_string(n));
        build(n);
        startEngine();
        settle();
        bus.vehicle->setInputs(0, 1, 0, 0);
        // Full throttle until the speed stops climbing.
        float best = 0, lastBest = -1;
        for (int second = 0; second < 90 && best - lastBest > 0.02f; ++second) {
            lastBest = best;
            for (int i = 0; i < int(1.0 / kStep); ++i) {
                step(1, kStep);
                best = std::max(best, speed());
            }
            ASSERT_TRUE(upright());
        }
        ASSERT_LE(best - lastBest, 0.02f) << "still accelerating after 90 s";
        const auto* shell =
            bus.root->transform().Find("Body")->gameObject().GetComponent<engine::BoxCollider>();
        fig.push_back({body().mass(), shell->size.z, bus.vehicle->topSpeed, best});
    }
    std::set<float> masses, lengths;
    for (size_t i = 0; i < fig.size(); ++i) {
        SCOPED_TRACE("bus " + std::to_string(i + 1));
        masses.insert(fig[i].mass);
        lengths.insert(fig[i].length);
        EXPECT_GE(fig[i].mass, 7000.0f);
        EXPECT_LE(fig[i].mass, 16000.0f);
        EXPECT_GT(fig[i].measured, 0.8f * fig[i].tuned);
        EXPECT_LE(fig[i].measured, fig[i].tuned);
        for (size_t j = 0; j < i; ++j) {
            EXPECT_GT(std::fabs(fig[i].measured - fig[j].measured), 0.3f)
                << "same top speed as bus " << j + 1;
            EXPECT_EQ(fig[i].measured > fig[j].measured, fig[i].tuned > fig[j].tuned)
                << "against bus " << j + 1;
        }
    }
    EXPECT_EQ(masses.size(), fig.size());
    EXPECT_EQ(lengths.size(), fig.size());
}

// Each bus's golden trajectory: the same weaving drive, then braking, from the same start. The
// tuning of a bus is content; a hash that moves means that bus now drives differently.
TEST_F(BusLineup, EachBusDrivesItsGoldenTrajectory) {
    // Measured with the buses as tuned; restate one only with the reason its bus changed.
    const uint64_t golden[game::kBusCount] = {7736745481310319848ull, 13248361368255588426ull,
                                              17247300380664932639ull, 17826303280665038920ull,
                                              2629343732583901931ull};
    // The same drives a pose a second: where a changed path left the old one, and how far.
    const std::vector<testing_support::CoarsePose> goldenTrace[game::kBusCount] = {
        {{0.244, 0.000, 1.113, 5.47},
         {1.935, 0.000, 3.472, 30.64},
         {5.933, 0.000, 6.150, 56.72},
         {11.688, 0.000, 10.348, 49.23},
         {16.653, 0.000, 17.934, 22.11},
         {18.594, 0.000, 28.790, 0.89},
         {18.809, 0.000, 36.974, 2.41},
         {19.156, 0.000, 38.158, 9.61}},
        {{0.155, 0.000, 0.885, 2.57},
         {1.180, 0.000, 3.037, 15.64},
         {3.380, 0.000, 6.373, 29.33},
         {5.749, 0.000, 11.588, 22.16},
         {5.623, 0.000, 18.425, -6.25},
         {2.121, 0.000, 25.985, -29.96},
         {-0.597, 0.000, 30.751, -29.68},
         {-0.672, 0.000, 30.971, -28.68}},
        {{0.147, 0.000, 0.927, 2.11},
         {1.125, 0.000, 3.299, 12.90},
         {3.170, 0.000, 7.079, 24.12},
         {5.237, 0.000, 12.837, 18.09},
         {5.169, 0.000, 20.401, -3.77},
         {2.403, 0.000, 29.279, -20.62},
         {0.185, 0.000, 35.366, -19.61},
         {0.103, 0.000, 35.956, -17.64}},
        {{0.223, 0.000, 1.166, 4.12},
         {1.791, 0.000, 3.865, 23.98},
         {5.508, 0.000, 7.502, 44.78},
         {10.572, 0.000, 13.141, 38.25},
         {14.329, 0.000, 22.009, 14.33},
         {14.974, 0.000, 33.790, -3.98},
         {14.370, 0.000, 43.396, -2.39},
         {15.094, 0.000, 45.972, 11.63}},
        {{0.128, 0.000, 0.885, 1.58},
         {0.964, 0.000, 3.215, 9.86},
         {2.611, 0.000, 7.022, 18.45},
         {4.036, 0.000, 12.728, 13.42},
         {3.214, 0.000, 19.849, -7.16},
         {-0.110, 0.000, 28.013, -23.39},
         {-2.356, 0.000, 33.273, -22.93},
         {-2.414, 0.000, 33.514, -22.31}}};
    for (int n = 1; n <= game::kBusCount; ++n) {
        SCOPED_TRACE("bus " + std::to_string(n));
        build(n);
        startEngine();
        testing_support::TrajectoryHash hash;
        testing_support::CoarseTrace trace;
        for (int i = 0; i < 400; ++i) {
            const float t = float(i) * 0.02f;
            bus.vehicle->setInputs(std::sin(t), i < 300 ? 0.8f : 0.0f, i >= 300 ? 0.7f : 0.0f, 0);
            step(1, kStep);
            hash.add(bus.root->transform());
            trace.add((i + 1) * double(kStep), bus.root->transform());
        }
        EXPECT_GT(glm::length(bus.root->transform().position()), 20.0f) << "it really drove";
        EXPECT_EQ(hash.value(), golden[n - 1]) << "bus " << n << " now drives a different path";
        EXPECT_TRUE(testing_support::followsTrace(goldenTrace[n - 1], trace.poses()));
    }
}

}  // namespace
