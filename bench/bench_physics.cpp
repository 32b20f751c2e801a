// Physics figures: one fixed step of a 12 t bus (and of five buses among 50 boxes) on a
// 256 × 256 heightfield of smooth hills, through the engine and through a bare Bullet
// program of the same shapes with its raycast vehicle, the two interleaved; and a whole
// fixed tick with four buses.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_bullet.h"
#include "bench/figures.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/bus_rig.h"
#include "vehicle/vehicle_controller.h"

namespace {

using Clock = std::chrono::steady_clock;

// Builds one bus scenario twice, as an engine scene and straight on Bullet, from the same height
// function, starting spots and default bus tuning. Both constructors simulate 100 steps first, so
// timing starts with buses already under way. pairStep then times one step of each world back to
// back, and runStep and the ratio figure add those times up. check rejects a run whose buses
// flipped, stalled, left the terrain or took the wrong number of steps, because its timings would
// describe a different load.
constexpr int kGrid = 256;  // samples per side, 1 m apart
// Goes to the engine's frames, its service step and Bullet alike, so one step covers the same
// simulated time in both worlds.
constexpr float kDt = 0.02f;
constexpr float kCruise = 8.0f;  // m/s the drivers hold
constexpr float kSteer = 0.5f;   // fraction of full lock: circles of about 20 m radius
constexpr int kBoxes = 50;

// The two terms swing by at most 2.0 and 0.6 around 3.0, so heights stay between 0.4 and 5.6 m.
// The shortest wave is about 69 m long along x (2 pi times 11), far longer than a bus, which keeps
// the slopes gentle.
float hill(int col, int row) {
    const float x = float(col), z = float(row);
    return 2.0f * std::sin(x / 25.0f) * std::sin(z / 30.0f) +
           0.6f * std::sin(x / 11.0f + z / 17.0f) + 3.0f;
}

// The grid is filled once, on the first call, and shared from then on. Both worlds and the
// placement of buses and boxes read this one grid, so they agree on the ground.
const engine::HeightGrid& ground() {
    static const engine::HeightGrid g = [] {
        auto grid = engine::HeightGrid::flat(kGrid, kGrid, 1.0f);
        for (int r = 0; r < kGrid; ++r)
            for (int c = 0; c < kGrid; ++c) grid.at(c, r) = hill(c, r);
        return grid;
    }();
    return g;
}

// Returns a copy: Bullet's heightfield shape keeps a pointer to the samples instead of copying
// them, so BareWorld needs a buffer of its own that lives as long as the shape.
std::vector<float> terrainHeights() {
    return ground().heights;
}

/// Where the buses start (x, z), and where the boxes stand: in two strips by the edges, out
/// of the buses' circles.
engine::Vec2 busSpot(int i) {
    // The y of each Vec2 is the world z. The index wraps at 5, so a sixth bus would start inside
    // the first one.
    static const engine::Vec2 spots[] = {{128, 128}, {64, 64}, {192, 64}, {64, 192}, {192, 192}};
    return spots[i % 5];
}
engine::Vec2 boxSpot(int i) {
    // Boxes 0 to 24 run from x = 8 to 243.2 at z = 10, and 25 to 49 repeat those x values at z =
    // 245. Box 27, for example, stands at (27.6, 245). From index 50 on, boxes would land on the
    // second strip again.
    return {8.0f + float(i % 25) * 9.8f, i < 25 ? 10.0f : 245.0f};
}

float heightAt(float x, float z) {
    return ground().heightAt(x, z);
}

// --- Through the engine ------------------------------------------------------------------

/// Stands in for the drive controls: every physics step, hold the cruise speed on a circle.
struct CruiseDriver final : engine::Component {
    // Not owned, and dereferenced without a check, so it has to be set before the first
    // FixedUpdate.
    engine::VehicleController* bus = nullptr;
    void FixedUpdate() override {
        // Full throttle below 8 m/s, coasting from 8 to 9, and 0.3 of the brake above 9. The gap
        // keeps throttle and brake from alternating around the target. BareWorld::step uses the
        // same bands, so change both together.
        const float v = bus->forwardSpeed();
        bus->setInputs(kSteer, v < kCruise ? 1.0f : 0.0f, v > kCruise + 1 ? 0.3f : 0.0f, 0);
    }
};

/// Stands in for the game's per-frame readers of the bus (speedometer, stop checks).
struct SpeedReader final : engine::Component {
    float shown = 0;
    void Update() override { shown = std::fabs(engine().store().getFloat("BusSpeed", 0)) * 3.0f; }
};

// buses holds plain pointers to controllers that belong to the scene inside eng, so they are good
// only while that scene is loaded.
struct EngineWorld {
    engine::Engine eng;
    std::vector<engine::VehicleController*> buses;
    long long groundedSamples = 0, wheelSamples = 0;

    EngineWorld(int busCount, int boxCount) {
        // The builder captures the two counts by reference, which holds because the scene is
        // loaded before this constructor returns.
        eng.scenes().registerScene("Bench", [&](engine::Scene& s) {
            auto& t = s.CreateGameObject("Terrain").AddComponent<engine::TerrainCollider>();
            t.setGrid(ground());
            for (int i = 0; i < boxCount; ++i) {
                auto& b = s.CreateGameObject("Box " + std::to_string(i));
                const engine::Vec2 p = boxSpot(i);
                // The centre is 0.8 m up but the half height is 1 m, so a box sits 0.2 m into the
                // ground and leaves less of a gap where the terrain slopes. No rigid body is
                // added, to match the zero-mass boxes on the Bullet side.
                b.transform().setPosition({p.x, heightAt(p.x, p.y) + 0.8f, p.y});
                b.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
            }
            for (int i = 0; i < busCount; ++i) {
                const engine::Vec2 p = busSpot(i);
                engine::BusRigTuning tuning;
                tuning.name = "Bus " + std::to_string(i);
                // The full lock at cruise speed, as the bare Bullet bus steers: both drive the
                // same 20 m circles, which stay on the ground from every starting spot.
                tuning.fullLockPull = 1000.0f;
                auto& bus = engine::buildBusRig(s, {p.x, heightAt(p.x, p.y) + 0.3f, p.y},
                                                engine::Quat(1, 0, 0, 0), tuning);
                auto* vc = bus.GetComponent<engine::VehicleController>();
                bus.AddComponent<CruiseDriver>().bus = vc;
                bus.AddComponent<SpeedReader>();
                buses.push_back(vc);
            }
        });
        eng.loadFirstScene("Bench");
        // 100 frames of 0.02 s are 2 s of driving. broken wants at least 1 m/s from every bus,
        // which a bus still standing at its start would fail.
        for (int i = 0; i < 100; ++i) eng.frame(kDt);  // settle and get going
    }

    /// One fixed step as the loop runs it: FixedUpdate of every component, then the world.
    void fixedStep() {
        // Goes around Engine::frame, so the per-frame Update calls stay out of the figure that is
        // compared with Bullet.
        engine::Scene& s = eng.scene();
        s.fixedUpdate();
        s.stepServices(kDt);
    }

    // Adds up over the whole run instead of judging one moment, so a wheel that briefly lifts over
    // a crest does not fail the scenario.
    void sample() {
        for (auto* b : buses)
            for (const auto& w : b->wheels) {
                groundedSamples += w.collider->isGrounded();
                ++wheelSamples;
            }
    }

    /// Empty when the scenario is sound, else what broke.
    std::string broken() const {
        for (auto* b : buses) {
            const engine::Transform& t = b->transform();
            const engine::Vec3 p = t.position();
            // Infinite or NaN positions need the explicit test, since comparisons with NaN are
            // false and the bounds test below would let them through. An up.y below 0.5 means a
            // tilt of more than 60 degrees.
            if (!std::isfinite(p.x) || t.up().y < 0.5f) return b->gameObject().name() + " flipped";
            // 256 samples 1 m apart span 0 to 255 m, so the limits of 2 and 253 leave a 2 m margin
            // on each side.
            if (p.x < 2 || p.z < 2 || p.x > kGrid - 3 || p.z > kGrid - 3)
                return b->gameObject().name() + " left the terrain";
            if (std::fabs(b->forwardSpeed()) < 1.0f) return b->gameObject().name() + " is stuck";
        }
        // Without samples the share is not judged. The multiplication comes first because this is
        // integer arithmetic: with 10 samples the limit is 8, while 8 / 10 on its own would be 0.
        if (wheelSamples && groundedSamples < wheelSamples * 8 / 10)
            return "wheels off the ground most of the time";
        return {};
    }
};

// --- Bare Bullet -------------------------------------------------------------------------

struct BareWorld : bench::BareBullet {
    // Declared before the shape that points into it, so it is destroyed after that shape. It must
    // not be resized once the shape exists.
    std::vector<float> heights = terrainHeights();
    std::unique_ptr<btHeightfieldTerrainShape> terrainShape;
    std::unique_ptr<btRigidBody> terrain;  // a body: the vehicle's ray caster only sees bodies
    // Bullet takes half extents, so this is the same 2 m cube as in the engine scene. One shape
    // serves all the boxes.
    btBoxShape boxShape{btVector3(1, 1, 1)};
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    // Default tuning, the same starting point as the engine's buses. It is declared before
    // shellShape, whose initialiser reads it.
    const engine::BusRigTuning bus;
    btBoxShape shellShape{btVector3(bus.bodySize.x, bus.bodySize.y, bus.bodySize.z) * 0.5f};
    // Members are destroyed in reverse order: the vehicle before its chassis body, and the body
    // before the motion state and shape it points to.
    struct Vehicle {
        std::unique_ptr<btCompoundShape> shape;
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btRaycastVehicle> vehicle;
    };
    std::vector<Vehicle> vehicles;
    long long groundedSamples = 0, wheelSamples = 0;

    BareWorld(int busCount, int boxCount) {
        world.setGravity(btVector3(0, -9.81f, 0));
        const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
        // Bullet centres a heightfield on the middle of its grid and of its height range. The
        // transform below undoes that by moving the body to x = z = 127.5 and to the mean of
        // lowest and highest sample, which puts sample (0, 0) at world x = z = 0.
        terrainShape = std::make_unique<btHeightfieldTerrainShape>(
            kGrid, kGrid, heights.data(), 1.0f, *lo, *hi, 1, PHY_FLOAT, false);
        terrain = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0, nullptr, terrainShape.get()));
        terrain->setWorldTransform(
            btTransform(btQuaternion::getIdentity(),
                        btVector3((kGrid - 1) * 0.5f, (*lo + *hi) * 0.5f, (kGrid - 1) * 0.5f)));
        terrain->setFriction(0.8f);
        world.addRigidBody(terrain.get());
        for (int i = 0; i < boxCount; ++i) {
            auto o = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &boxShape));
            const engine::Vec2 p = boxSpot(i);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                             btVector3(p.x, heightAt(p.x, p.y) + 0.8f, p.y)));
            world.addRigidBody(o.get());
            boxes.push_back(std::move(o));
        }
        btRaycastVehicle::btVehicleTuning tuning;
        // Bullet multiplies the suspension force by the chassis mass again, so dividing here gives
        // back the spring and damper rates of the tuning.
        tuning.m_suspensionStiffness = bus.spring / bus.mass;  // per kilogram of chassis
        tuning.m_suspensionCompression = bus.damper / bus.mass;
        tuning.m_suspensionDamping = bus.damper / bus.mass;
        tuning.m_maxSuspensionTravelCm = bus.suspensionDistance * 100;
        // Bullet's raycast vehicle limits tyre force by this slip value and does not read the
        // friction of the ground, so the terrain's 0.8 is multiplied in here.
        tuning.m_frictionSlip = bus.grip * 0.8f;
        tuning.m_maxSuspensionForce = bus.mass * 9.81f * 2;
        const float com = bus.centerOfMassHeight;
        // How far a spring gives under a quarter of the weight: 12,000 kg puts 29,430 N on each
        // wheel. Taking the sag off the mount height leaves the tyre's lowest point level with the
        // bus's base when it stands at rest.
        const float sag = bus.mass * 9.81f / 4.0f / bus.spring;
        const float mountY = bus.wheelRadius + bus.suspensionDistance - sag;
        for (int i = 0; i < busCount; ++i) {
            Vehicle v;
            v.shape = std::make_unique<btCompoundShape>(true, 1);
            // A Bullet body's origin is its centre of mass. The shell, the wheel mounts and the
            // start position are therefore shifted by com, so that the mass sits as low as the
            // tuning says.
            v.shape->addChildShape(
                btTransform(btQuaternion::getIdentity(),
                            btVector3(0, bus.bodyClearance + bus.bodySize.y * 0.5f - com, 0)),
                &shellShape);
            btVector3 inertia;
            v.shape->calculateLocalInertia(bus.mass, inertia);
            const engine::Vec2 p = busSpot(i);
            v.motion = std::make_unique<btDefaultMotionState>(btTransform(
                btQuaternion::getIdentity(), btVector3(p.x, heightAt(p.x, p.y) + 0.3f + com, p.y)));
            v.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
                bus.mass, v.motion.get(), v.shape.get(), inertia));
            // A chassis that fell asleep would be skipped by the solver and make the bare step
            // look cheaper than it is.
            v.body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(v.body.get());
            v.vehicle = std::make_unique<btRaycastVehicle>(tuning, v.body.get(), &raycaster);
            v.vehicle->setCoordinateSystem(0, 1, 2);
            // Wheels 0 and 1 are the front pair and 2 and 3 the rear, with odd numbers on the +x
            // side. step depends on this order: it steers 0 and 1 and drives 2 and 3.
            for (int w = 0; w < 4; ++w) {
                const float x = (w % 2 ? 1.0f : -1.0f) * bus.track * 0.5f;
                const float z = (w < 2 ? 1.0f : -1.0f) * bus.wheelBase * 0.5f;
                v.vehicle->addWheel(btVector3(x, mountY - com, z), btVector3(0, -1, 0),
                                    btVector3(-1, 0, 0), bus.suspensionDistance, bus.wheelRadius,
                                    tuning, w < 2);
            }
            // Registers the vehicle as an action of the world; without it stepSimulation would
            // move the chassis but cast no wheel rays and apply no suspension.
            world.addVehicle(v.vehicle.get());
            // Moving the struct moves only the owning pointers. The objects stay where they are,
            // so the addresses Bullet holds remain valid.
            vehicles.push_back(std::move(v));
        }
        for (int i = 0; i < 100; ++i) step();
    }

    // The world lives in the base class and is destroyed after the members here, so whatever they
    // own has to leave it first. Vehicles go before the bodies they act on.
    ~BareWorld() {
        for (auto& v : vehicles) {
            world.removeVehicle(v.vehicle.get());
            world.removeRigidBody(v.body.get());
        }
        for (auto& b : boxes) world.removeRigidBody(b.get());
        world.removeRigidBody(terrain.get());
    }

    // Applies CruiseDriver's rule in Bullet's terms: the drive force is split over the two rear
    // wheels, and half of the full lock is turned into radians for the front ones.
    void step() {
        for (auto& v : vehicles) {
            const float speed = v.vehicle->getCurrentSpeedKmHour() / 3.6f;
            const float force = speed < kCruise ? bus.maxDriveForce / 2 : 0.0f;
            v.vehicle->applyEngineForce(force, 2);
            v.vehicle->applyEngineForce(force, 3);
            const float brake =
                speed > kCruise + 1 ? 0.3f * bus.maxBrakeTorque / bus.wheelRadius : 0.0f;
            for (int w = 0; w < 4; ++w) v.vehicle->setBrake(brake, w);
            const float steer = kSteer * bus.maxSteerAngleDeg * 3.14159265f / 180.0f;
            v.vehicle->setSteeringValue(steer, 0);
            v.vehicle->setSteeringValue(steer, 1);
        }
        // Exactly one substep of 0.02 s. With Bullet's default fixed step of 1/60 s, a single
        // substep would simulate only 0.0167 s of it.
        world.stepSimulation(kDt, 1, kDt);
    }

    void sample() {
        for (auto& v : vehicles)
            for (int w = 0; w < v.vehicle->getNumWheels(); ++w) {
                groundedSamples += v.vehicle->getWheelInfo(w).m_raycastInfo.m_isInContact;
                ++wheelSamples;
            }
    }

    // Keeps the limits of EngineWorld::broken, so neither side can pass with an easier run than
    // the other.
    std::string broken() const {
        for (auto& v : vehicles) {
            const btTransform& t = v.body->getWorldTransform();
            const btVector3 up = t.getBasis() * btVector3(0, 1, 0);
            if (!std::isfinite(t.getOrigin().x()) || up.y() < 0.5f) return "bare bus flipped";
            const btVector3 p = t.getOrigin();
            if (p.x() < 2 || p.z() < 2 || p.x() > kGrid - 3 || p.z() > kGrid - 3)
                return "bare bus left the terrain";
            if (std::fabs(v.vehicle->getCurrentSpeedKmHour() / 3.6f) < 1.0f)
                return "bare bus is stuck";
        }
        if (wheelSamples && groundedSamples < wheelSamples * 8 / 10)
            return "bare wheels off the ground";
        return {};
    }
};

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

/// One interleaved pair of steps; returns (engine, bare) seconds.
std::pair<double, double> pairStep(EngineWorld& ours, BareWorld& bare, long long i) {
    const auto t0 = Clock::now();
    ours.fixedStep();
    const auto t1 = Clock::now();
    bare.step();
    const auto t2 = Clock::now();
    // Contacts are sampled on every 16th pair, after the last clock reading, so the counting is in
    // neither time. Step 0 is included, so even a one-iteration run has samples.
    if ((i & 15) == 0) {
        ours.sample();
        bare.sample();
    }
    return {seconds(t1 - t0), seconds(t2 - t1)};
}

bool check(benchmark::State& state, const EngineWorld& ours, const BareWorld& bare,
           long long stepsBefore, long long steps) {
    std::string why = ours.broken();
    if (why.empty()) why = bare.broken();
    // The service lookup is not const, hence the cast; only the step counter is read. stepsBefore
    // must be taken after the settling steps, which the counter includes.
    auto& world = const_cast<EngineWorld&>(ours).eng.scene().service<engine::PhysicsWorld>();
    if (why.empty() && world.steps() - stepsBefore != steps) why = "wrong number of physics steps";
    if (!why.empty()) state.SkipWithError(why.c_str());
    return why.empty();
}

// Only the engine's time is reported as the iteration time, so callers must register with
// UseManualTime. Bullet's mean step goes into a counter in microseconds, and it stays 0 if no
// iteration ran.
void runStep(benchmark::State& state, int buses, int boxes, const char* bareName) {
    EngineWorld ours(buses, boxes);
    BareWorld bare(buses, boxes);
    const long long before = ours.eng.scene().service<engine::PhysicsWorld>().steps();
    long long i = 0;
    double bareTotal = 0;
    for (auto _ : state) {
        auto [a, b] = pairStep(ours, bare, i++);
        state.SetIterationTime(a);
        bareTotal += b;
    }
    if (!check(state, ours, bare, before, i)) return;
    state.counters[bareName] = i ? bareTotal / double(i) * 1e6 : 0.0;
}

void physics_step_1bus_us(benchmark::State& state) {
    runStep(state, 1, 0, "bullet_step_1bus_us");
}
BENCHMARK(physics_step_1bus_us)->UseManualTime()->Unit(benchmark::kMicrosecond);

void physics_step_5bus_us(benchmark::State& state) {
    runStep(state, 5, kBoxes, "bullet_step_5bus_us");
}
BENCHMARK(physics_step_5bus_us)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Both worlds in one loop, so the ratio of each pair is taken under the same conditions.
void physics_vs_bullet_ratio(benchmark::State& state) {
    EngineWorld ours1(1, 0), ours5(5, kBoxes);
    BareWorld bare1(1, 0), bare5(5, kBoxes);
    const long long before1 = ours1.eng.scene().service<engine::PhysicsWorld>().steps();
    const long long before5 = ours5.eng.scene().service<engine::PhysicsWorld>().steps();
    double o1 = 0, b1 = 0, o5 = 0, b5 = 0;
    long long i = 0;
    for (auto _ : state) {
        auto [x1, y1] = pairStep(ours1, bare1, i);
        auto [x5, y5] = pairStep(ours5, bare5, i);
        o1 += x1, b1 += y1, o5 += x5, b5 += y5;
        ++i;
    }
    if (!check(state, ours1, bare1, before1, i) || !check(state, ours5, bare5, before5, i)) return;
    // Ratios of summed times, so one odd step weighs little. The worse scenario is reported: 1.5
    // with one bus and 1.25 with five gives 1.5.
    state.counters["physics_vs_bullet_ratio"] = std::max(o1 / b1, o5 / b5);
}
// The time reported for this benchmark covers all four worlds; the figure that matters is the
// counter.
BENCHMARK(physics_vs_bullet_ratio)->Unit(benchmark::kMicrosecond);

// A whole frame of one fixed step: drivers, vehicles, physics and events, per-frame readers.
void sim_tick_4bus_us(benchmark::State& state) {
    // Unlike runStep this goes through Engine::frame, so SpeedReader's Update is part of the time.
    // The step count is compared at the end because a frame that ran no fixed step, or two, would
    // spoil the figure.
    EngineWorld ours(4, kBoxes);
    const long long before = ours.eng.fixedSteps();
    long long i = 0;
    for (auto _ : state) {
        ours.eng.frame(kDt);
        if ((i++ & 15) == 0) ours.sample();
    }
    const std::string why = ours.broken();
    if (!why.empty())
        state.SkipWithError(why.c_str());
    else if (ours.eng.fixedSteps() - before != i)
        state.SkipWithError("not one fixed step per tick");
}
BENCHMARK(sim_tick_4bus_us)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int c, char** v) {
    return bench::runFigures(c, v);
}
