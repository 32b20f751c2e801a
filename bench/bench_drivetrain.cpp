// Drivetrain figures: one fixed step of the sandbox's three vehicles and the pickup's trailer
// circling on flat ground, through the engine (car controllers over the wheel colliders), and
// the same world through a bare Bullet program with its raycast vehicle, the two interleaved.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_bullet.h"
#include "bench/figures.h"
#include "drivetrain/car_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain_collider.h"
#include "scenes/drivetrain_prefab.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace dt = game::drivetrain;
using game::DrivetrainVehicleTuning;

// Times one 0.02 s step of the same driving scene in two worlds and reports the cost of both.
// EngineWorld and BareWorld read the same tunings and start positions, and each runs 400 steps in
// its constructor so that timing begins with the vehicles under way. pairStep advances one world
// and then the other, and the two benchmarks add up its pair of times in different ways. After the
// timed loop, check asks both worlds whether a vehicle has overturned or stopped, and in that case
// no counter is written.
constexpr float kDt = 0.02f;
constexpr float kCruise = 10.0f;  // m/s the drivers hold
constexpr float kSteer = 0.2f;    // fraction of full lock
// Flat ground as a height grid on both sides: ray casts against its triangles are exact.
constexpr int kSamples = 161;  // per side
constexpr float kSpacing = 4;  // metres
// 160 intervals of 4 m make a 640 m square, so the ground reaches 320 m each way from the origin.
// The engine's grid is shifted by this amount, while Bullet centres its height field by itself.
constexpr float kHalf = (kSamples - 1) * kSpacing * 0.5f;

// Apart enough that their circles never meet: pickup (and trailer), coupe, truck.
const float kStartX[3] = {0, -100, 100};

/// The shipped vehicles; a refused file ends the program.
const game::DrivetrainFleet& fleet() {
    // Loaded on the first call and kept until exit, so references into it stay valid and later
    // worlds read no files.
    static const auto loaded =
        game::loadDrivetrainFleet(std::string(SWITCHBACK_SOURCE_DIR) + "/assets/drivetrain");
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error.message().c_str());
        std::exit(1);
    }
    return *loaded.value;
}

// The order matters: the index also picks the entry of kStartX, and both worlds hang the trailer
// on index 0, the pickup.
std::vector<DrivetrainVehicleTuning> tunings() {
    return {fleet().pickup, fleet().coupe, fleet().truck};
}

// --- Through the engine ------------------------------------------------------------------

/// Holds the cruise speed for all three through the player's axes.
struct CruiseDriver final : engine::Component {
    std::vector<dt::CarController*> cars;
    void FixedUpdate() override {
        // The axes are shared, so one throttle serves all the cars: full while the slowest is
        // under 10 m/s, otherwise zero. At 11, 10.5 and 9.8 m/s all three get full throttle, so
        // the quicker ones can run above cruise speed.
        float slowest = 1e9f;
        for (auto* c : cars) slowest = std::min(slowest, c->speed);
        engine().input().setAxisOverride("Vertical", slowest < kCruise ? 1.0f : 0.0f);
        engine().input().setAxisOverride("Horizontal", kSteer);
    }
};

struct EngineWorld {
    engine::Engine eng;
    std::vector<dt::CarController*> cars;

    EngineWorld() {
        // The builder refers to this object's cars vector, so the object must stay at one address
        // until the scene is loaded.
        eng.scenes().registerScene("Bench", [&](engine::Scene& s) {
            auto& g = s.CreateGameObject("Ground");
            auto grid = engine::HeightGrid::flat(kSamples, kSamples, kSpacing);
            grid.origin = {-kHalf, 0, -kHalf};
            g.AddComponent<engine::TerrainCollider>().setGrid(std::move(grid));
            const auto all = tunings();
            for (size_t i = 0; i < all.size(); ++i) {
                auto& v = game::buildDrivetrainVehicle(s, all[i], {kStartX[i], 0, 0}, 0, false);
                if (i == 0) game::buildDrivetrainTrailer(s, v, all[i], fleet().trailer, false);
                cars.push_back(v.GetComponent<dt::CarController>());
            }
            // The driver gets its own copy of the list, so this has to follow the loop that fills
            // it.
            s.CreateGameObject("Driver").AddComponent<CruiseDriver>().cars = cars;
        });
        eng.loadFirstScene("Bench");
        for (int i = 0; i < 400; ++i) eng.frame(kDt);  // settle and get going
    }

    // Runs the fixed update and then the services directly, not through eng.frame(). The driver
    // sets its axes in the first part, before the services advance by kDt.
    void fixedStep() {
        engine::Scene& s = eng.scene();
        s.fixedUpdate();
        s.stepServices(kDt);
    }

    std::string broken() const {
        for (auto* c : cars) {
            const engine::Transform& t = c->transform();
            // An up.y of 0.5 is a tilt of 60 degrees. The finite test is needed as well, because a
            // NaN compares false with 0.5 and would pass as upright.
            if (!std::isfinite(t.position().x) || t.up().y < 0.5f)
                return c->gameObject().name() + " flipped";
            if (c->speed < 2.0f) return c->gameObject().name() + " is stuck";
        }
        return {};
    }
};

// --- Bare Bullet -------------------------------------------------------------------------

struct BareWorld : bench::BareBullet {
    // Bullet's height field keeps a pointer to these samples, not a copy, so they are declared
    // before the shape and outlive it.
    std::vector<float> heights = std::vector<float>(size_t(kSamples) * kSamples, 0.0f);
    std::unique_ptr<btHeightfieldTerrainShape> groundShape;
    std::unique_ptr<btRigidBody> ground;  // a body: the vehicle's ray caster only sees bodies
    // Declared in order of dependence, so destruction runs from the vehicle back to the box and
    // nothing outlives what it points to. Moving a Vehicle moves just the pointers; the Bullet
    // objects stay where the world and the hitch refer to them.
    struct Vehicle {
        std::unique_ptr<btBoxShape> box;
        std::unique_ptr<btCompoundShape> shape;
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btRaycastVehicle> vehicle;
        std::vector<bool> driven;
        // Total drive force in newtons. Zero marks the trailer, which step() and the stuck test
        // pass over.
        float maxForce = 0;
    };
    std::vector<Vehicle> vehicles;
    std::unique_ptr<btPoint2PointConstraint> hitch;

    Vehicle make(float mass, btVector3 box, float clearance, float com, btVector3 at,
                 const std::vector<btVector3>& wheels, const std::vector<bool>& driven,
                 float radius, float travel, float spring, float damper) {
        Vehicle v;
        v.box = std::make_unique<btBoxShape>(box * 0.5f);
        v.shape = std::make_unique<btCompoundShape>(true, 1);
        // A Bullet body's origin is its centre of mass, so heights measured from the ground are
        // lowered by com. With clearance 0.3, a box 1.4 high and com 0.6, the box centre sits 0.3
        // + 0.7 - 0.6 = 0.4 above the origin.
        v.shape->addChildShape(btTransform(btQuaternion::getIdentity(),
                                           btVector3(0, clearance + box.y() * 0.5f - com, 0)),
                               v.box.get());
        btVector3 inertia;
        v.shape->calculateLocalInertia(mass, inertia);
        v.motion = std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), at + btVector3(0, com, 0)));
        v.body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, v.motion.get(), v.shape.get(), inertia));
        // A sleeping body would make a step cheaper, so sleep is ruled out.
        v.body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(v.body.get());
        btRaycastVehicle::btVehicleTuning tuning;
        // Bullet multiplies stiffness and damping by the chassis mass, so the tuned values are
        // divided by it first. The wheel-count factor is 1 for four wheels and 1.5 for six.
        tuning.m_suspensionStiffness = spring / mass * float(wheels.size()) / 4;
        tuning.m_suspensionCompression = damper / mass;
        tuning.m_suspensionDamping = damper / mass;
        tuning.m_maxSuspensionTravelCm = travel * 100;
        tuning.m_frictionSlip = 1.0f;
        // The limit applies per wheel: twice the vehicle's whole weight leaves room for load
        // shifting onto one wheel.
        tuning.m_maxSuspensionForce = mass * 9.81f * 2;
        v.vehicle = std::make_unique<btRaycastVehicle>(tuning, v.body.get(), &raycaster);
        v.vehicle->setCoordinateSystem(0, 1, 2);
        for (size_t w = 0; w < wheels.size(); ++w)
            v.vehicle->addWheel(wheels[w] - btVector3(0, com, 0), btVector3(0, -1, 0),
                                btVector3(-1, 0, 0), travel, radius, tuning, w < 2);
        world.addVehicle(v.vehicle.get());
        v.driven = driven;
        return v;
    }

    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet centres the field between the minimum and maximum height, so the symmetric -1 and
        // 1 put the zero samples at y = 0.
        groundShape = std::make_unique<btHeightfieldTerrainShape>(
            kSamples, kSamples, heights.data(), 1.0f, -1.0f, 1.0f, 1, PHY_FLOAT, false);
        groundShape->setLocalScaling(btVector3(kSpacing, 1, kSpacing));
        ground = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0, nullptr, groundShape.get()));
        ground->setWorldTransform(btTransform::getIdentity());
        ground->setFriction(0.8f);
        world.addRigidBody(ground.get());
        const auto all = tunings();
        for (size_t i = 0; i < all.size(); ++i) {
            const DrivetrainVehicleTuning& s = all[i];
            std::vector<btVector3> wheels;
            std::vector<bool> driven;
            // Height of the suspension mount at rest: radius plus travel, less the sag under load.
            // For 2000 kg on two axles with a 50000 N/m spring, each wheel carries 4905 N and sags
            // 0.098 m; radius 0.4 and travel 0.2 then give about 0.502.
            const float y = s.wheelRadius + s.suspensionDistance -
                            s.mass * 9.81f / float(2 * s.axles.size()) / s.spring;
            // Both lists grow together, so driven[w] belongs to wheel w. The first axle becomes
            // wheels 0 and 1, the pair that make() marks as front and step() steers.
            for (const auto& a : s.axles)
                for (float side : {-1.0f, 1.0f}) {
                    wheels.emplace_back(side * s.track * 0.5f, y, a.z);
                    driven.push_back(a.motor);
                }
            Vehicle v = make(s.mass, btVector3(s.bodySize.x, s.bodySize.y, s.bodySize.z),
                             s.clearance, s.centerOfMassHeight, btVector3(kStartX[i], 0, 0), wheels,
                             driven, s.wheelRadius, s.suspensionDistance, s.spring, s.damper);
            v.maxForce = s.mass * 3.0f;
            vehicles.push_back(std::move(v));
            if (i == 0) {
                // The prefab's trailer, on its own rays, held at the hitch by a ball joint.
                const game::DrivetrainTrailerTuning& tr = fleet().trailer;
                const float anchorZ = tr.bodySize.z * 0.5f + tr.drawbar;
                // Places the trailer so that both hitch pivots start at the same point. With
                // hitchZ -2.5 and anchorZ 2.5 its centre is at -5, and -5 + 2.5 is -2.5 again; a
                // gap here would make the joint pull at the first step.
                const btVector3 at(0, 0, s.hitchZ - anchorZ);
                const float ty = tr.wheelRadius + tr.suspensionDistance -
                                 tr.mass * 9.81f / float(2 * tr.axleZ.size()) / tr.spring;
                std::vector<btVector3> trailerWheels;
                for (float z : tr.axleZ)
                    for (float side : {-1.0f, 1.0f})
                        trailerWheels.emplace_back(side * tr.track * 0.5f, ty, z);
                Vehicle t = make(tr.mass, btVector3(tr.bodySize.x, tr.bodySize.y, tr.bodySize.z),
                                 tr.clearance, tr.centerOfMass.y, at, trailerWheels,
                                 std::vector<bool>(trailerWheels.size(), false), tr.wheelRadius,
                                 tr.suspensionDistance, tr.spring, tr.damper);
                hitch = std::make_unique<btPoint2PointConstraint>(
                    *vehicles[0].body, *t.body,
                    btVector3(0, tr.hitchHeight - s.centerOfMassHeight, s.hitchZ),
                    btVector3(0, tr.hitchHeight - tr.centerOfMass.y, anchorZ));
                // The true turns off collision between the two joined bodies.
                world.addConstraint(hitch.get(), true);
                vehicles.push_back(std::move(t));
            }
        }
        for (int i = 0; i < 400; ++i) step();
    }

    // The world is in the base class and outlives these members, so its raw pointers are taken out
    // first, the joint before the bodies it links.
    ~BareWorld() {
        world.removeConstraint(hitch.get());
        for (auto& v : vehicles) {
            world.removeVehicle(v.vehicle.get());
            world.removeRigidBody(v.body.get());
        }
        world.removeRigidBody(ground.get());
    }

    void step() {
        float slowest = 1e9f;
        for (auto& v : vehicles)
            if (v.maxForce > 0)
                slowest = std::min(slowest, std::fabs(v.vehicle->getCurrentSpeedKmHour() / 3.6f));
        for (auto& v : vehicles) {
            if (v.maxForce <= 0) continue;
            int n = 0;
            for (bool d : v.driven) n += d ? 1 : 0;
            // The force is shared among the driven wheels, so the total stays maxForce however
            // many there are.
            const float force = slowest < kCruise ? v.maxForce / float(n) : 0.0f;
            for (int w = 0; w < v.vehicle->getNumWheels(); ++w)
                v.vehicle->applyEngineForce(v.driven[size_t(w)] ? force : 0.0f, w);
            // 0.2 of a 35 degree lock is 7 degrees, about 0.122 rad.
            const float steer = kSteer * 35.0f * 3.14159265f / 180.0f;
            v.vehicle->setSteeringValue(steer, 0);
            v.vehicle->setSteeringValue(steer, 1);
        }
        // One substep as long as the step itself, so each call does exactly one solve.
        world.stepSimulation(kDt, 1, kDt);
    }

    std::string broken() const {
        for (auto& v : vehicles) {
            const btTransform& t = v.body->getWorldTransform();
            const btVector3 up = t.getBasis() * btVector3(0, 1, 0);
            // The number is the index in vehicles, where the trailer follows the pickup: 0 pickup,
            // 1 trailer, 2 coupe, 3 truck.
            if (!std::isfinite(t.getOrigin().x()) || up.y() < 0.5f)
                return "bare vehicle " + std::to_string(&v - &vehicles[0]) + " flipped";
            if (v.maxForce > 0 && std::fabs(v.vehicle->getCurrentSpeedKmHour() / 3.6f) < 2.0f)
                return "bare vehicle " + std::to_string(&v - &vehicles[0]) + " is stuck";
        }
        return {};
    }
};

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Stepping the worlds in turn lets a change in machine speed during the run fall on both alike.
std::pair<double, double> pairStep(EngineWorld& ours, BareWorld& bare) {
    const auto t0 = Clock::now();
    ours.fixedStep();
    const auto t1 = Clock::now();
    bare.step();
    const auto t2 = Clock::now();
    return {seconds(t1 - t0), seconds(t2 - t1)};
}

bool check(benchmark::State& state, const EngineWorld& ours, const BareWorld& bare) {
    std::string why = ours.broken();
    if (why.empty()) why = bare.broken();
    if (!why.empty()) state.SkipWithError(why.c_str());
    return why.empty();
}

void drivetrain_step_3vehicles_us(benchmark::State& state) {
    EngineWorld ours;
    BareWorld bare;
    double bareTotal = 0;
    long long i = 0;
    for (auto _ : state) {
        auto [a, b] = pairStep(ours, bare);
        // Manual time, in seconds, keeps the bare step out of the reported time; its mean goes
        // into the counter below.
        state.SetIterationTime(a);
        bareTotal += b;
        ++i;
    }
    if (!check(state, ours, bare)) return;
    state.counters["bullet_drivetrain_step_us"] = i ? bareTotal / double(i) * 1e6 : 0.0;
}
BENCHMARK(drivetrain_step_3vehicles_us)->UseManualTime()->Unit(benchmark::kMicrosecond);

void drivetrain_vs_bullet_ratio(benchmark::State& state) {
    EngineWorld ours;
    BareWorld bare;
    double o = 0, b = 0;
    for (auto _ : state) {
        auto [x, y] = pairStep(ours, bare);
        o += x, b += y;
    }
    if (!check(state, ours, bare)) return;
    // A ratio of totals, so one odd iteration weighs little. 0.06 s against 0.04 s gives 1.5, and
    // above 1 the engine is the slower.
    state.counters["drivetrain_vs_bullet_ratio"] = b > 0 ? o / b : 0.0;
}
BENCHMARK(drivetrain_vs_bullet_ratio)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int c, char** v) {
    return bench::runFigures(c, v);
}
