// The physics world through the engine loop: bodies and their compounds, triggers, collision
// events, kinematic and constrained bodies, ray casts, joints, the explosion and the shapes.

#include "engine/physics/physics_world.h"

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/explosion_force.h"
#include "engine/physics/joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"
#include "tests/physics/physics_event_log.h"
#include "tests/support/flat_ground.h"
#include "tests/support/headless_engine.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::Vec3;
using testing_support::PhysicsEventLog;

namespace {

constexpr double kStep = 0.02;  // one fixed step per frame

// The helpers build objects in the current scene and return references into it. Tests that try
// several cases load a new scene for each, then set gravity and build their objects again.
class PhysicsWorldTest : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Physics", [](engine::Scene&) {});
    }
    // Looked up at each call, so after loadScene it gives the new scene's world. A setting such as
    // gravity therefore has to be made again after a load.
    PhysicsWorld& world() { return scene().service<PhysicsWorld>(); }

    GameObject& ground(float y = 0) {
        return testing_support::addFlatGround(scene(),
                                              {.widthM = 200, .lengthM = 200, .heightM = y});
    }
    // Body and collider share one object here, so the position is the centre of the box and a
    // resting box has y equal to half its height.
    GameObject& box(const std::string& name, Vec3 at, float mass = 1, Vec3 size = {1, 1, 1}) {
        GameObject& g = scene().CreateGameObject(name);
        g.transform().setPosition(at);
        g.AddComponent<RigidBody>().setMass(mass);
        g.AddComponent<BoxCollider>().size = size;
        return g;
    }
    /// A body whose only collider sits on a child object tagged "Player".
    GameObject& busLike(Vec3 at) {
        GameObject& root = scene().CreateGameObject("BusRoot");
        root.transform().setPosition(at);
        root.AddComponent<RigidBody>().setMass(1000);
        GameObject& body = scene().CreateGameObject("BodyShell", &root.transform());
        body.setTag("Player");
        // With the box 2 m high, its underside is level with the root and its top 2 m above. Along
        // Z it reaches 2 m either side of the root, which the distances in the tests below rely
        // on.
        body.transform().setLocalPosition({0, 1, 0});
        body.AddComponent<BoxCollider>().size = {2, 2, 4};
        return root;
    }
    // It has no rigid body, so it stays where it is put and other objects have to come to it.
    GameObject& triggerVolume(Vec3 at, Vec3 size) {
        GameObject& g = scene().CreateGameObject("Zone");
        g.transform().setPosition(at);
        auto& c = g.AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = true;
        return g;
    }
    /// Runs steps until `done` or the limit; fails the test on the limit.
    template <class Fn>
    void runUntil(Fn done, int maxSteps, const char* what) {
        // The condition is tested before each step, so one that already holds runs no step at all.
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return;
            step(1, kStep);
        }
        // This failure doesn't end the test, so callers that index into a log afterwards check its
        // counts first or rely on the wait having succeeded.
        ADD_FAILURE() << "timed out waiting for " << what;
    }
};

TEST_F(PhysicsWorldTest, BodyFallsOntoGroundAndWritesItsTransform) {
    ground();
    GameObject& b = box("Crate", {0, 5, 0});
    step(1, kStep);
    EXPECT_LT(b.transform().position().y, 5.0f) << "pose written after the step";
    advance(3, kStep);
    // Half the crate's 1 m height, as its centre rests that far above the ground.
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.03f);
    // The world has to step exactly once for each fixed step of the engine.
    EXPECT_EQ(world().steps(), eng().fixedSteps());
}

TEST_F(PhysicsWorldTest, MoreContactsAtOnceThanThePoolsHoldStillAllHold) {
    // Four hundred crates each resting on the ground: more touching pairs at a time than the
    // world keeps ready-made, so the rest are made as they come; every crate must stand.
    ground();
    std::vector<GameObject*> crates;
    // Lays a 20 by 20 grid from -19 to 19 with 2 m between centres. The 1 m crates have 1 m gaps,
    // so each touches the ground alone, after a drop of 0.5 m.
    for (int i = 0; i < 400; ++i)
        crates.push_back(&box("Crate", {float(i % 20) * 2 - 19, 1.0f, float(i / 20) * 2 - 19}));
    advance(2, kStep);
    for (GameObject* c : crates) ASSERT_NEAR(c->transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsWorldTest, TriggerGivesOneEnterAndOneExitNamingTheChildCollider) {
    // Without gravity the shell keeps its height of 0 to 2 m and passes straight through the
    // volume, with nothing else to touch.
    world().setGravity({0, 0, 0});
    auto& zoneLog = triggerVolume({0, 1, 10}, {6, 4, 2}).AddComponent<PhysicsEventLog>();
    GameObject& bus = busLike({0, 0, 0});
    auto& busLog = bus.AddComponent<PhysicsEventLog>();
    bus.GetComponent<RigidBody>()->setVelocity({0, 0, 5});
    // The shell's front reaches the volume at z = 9 after (9 - 2) / 5 = 1.4 s and its rear leaves
    // z = 11 at 2.6 s. Waiting for z = 20 takes about 200 steps and leaves time for a stray second
    // event to show.
    runUntil([&] { return bus.transform().position().z > 20; }, 400, "the body to pass the zone");

    // The counts are asserted, not just expected, because the lines below read entries[0].
    ASSERT_EQ(zoneLog.count("enter"), 1);
    ASSERT_EQ(zoneLog.count("exit"), 1);
    EXPECT_EQ(zoneLog.entries[0].object, "BodyShell");
    EXPECT_EQ(zoneLog.entries[0].tag, "Player");
    EXPECT_EQ(zoneLog.entries[0].what, "enter");
    // The body's own object hears it too, naming the volume.
    EXPECT_EQ(busLog.count("enter"), 1);
    EXPECT_EQ(busLog.count("exit"), 1);
    EXPECT_EQ(busLog.entries[0].object, "Zone");
    EXPECT_EQ(zoneLog.count("hit"), 0) << "a trigger never reports a collision";
}

TEST_F(PhysicsWorldTest, LeavingTheWorldInsideAVolumeGivesTheExit) {
    enum class How { DeactivateRoot, DeactivateChild, DestroyRoot, DisableCollider };
    // Four ways for the shell to vanish while inside, none of which moves it out. Each must still
    // end the overlap that the volume was told about.
    for (How how :
         {How::DeactivateRoot, How::DeactivateChild, How::DestroyRoot, How::DisableCollider}) {
        SCOPED_TRACE(int(how));
        loadScene("Fresh" + std::to_string(int(how)), [](engine::Scene&) {});
        world().setGravity({0, 0, 0});
        auto& zoneLog = triggerVolume({0, 1, 0}, {10, 4, 10}).AddComponent<PhysicsEventLog>();
        GameObject& bus = busLike({0, 0, 0});
        // Fetched while the hierarchy is whole, since two of the cases act on the child rather
        // than the root.
        GameObject& shell = bus.transform().Find("BodyShell")->gameObject();
        step(2, kStep);
        // The enter must come first, or the exit checked below would have no overlap to end.
        ASSERT_EQ(zoneLog.count("enter"), 1);
        switch (how) {
            case How::DeactivateRoot:
                bus.SetActive(false);
                break;
            case How::DeactivateChild:
                shell.SetActive(false);
                break;
            case How::DestroyRoot:
                scene().Destroy(bus);
                break;
            case How::DisableCollider:
                shell.GetComponent<BoxCollider>()->setEnabled(false);
                break;
        }
        step(3, kStep);
        ASSERT_EQ(zoneLog.count("exit"), 1);
        // The exit still has to name the shell, even when its root has just been destroyed. The
        // log keeps the name as its own string, so reading it here doesn't touch the object.
        EXPECT_EQ(zoneLog.entries.back().object, "BodyShell");
        EXPECT_EQ(zoneLog.count("enter"), 1) << "no second enter";
    }
}

TEST_F(PhysicsWorldTest, BodyFrozenInsideAVolumeStaysInsideUntilMovedOut) {
    // A bus snapped and frozen at a stop must not look as if it drove off.
    ground();
    auto& zoneLog = triggerVolume({0, 1, 0}, {10, 4, 10}).AddComponent<PhysicsEventLog>();
    GameObject& bus = busLike({0, 0.05f, 0});
    auto& busLog = bus.AddComponent<PhysicsEventLog>();
    step(10, kStep);
    ASSERT_EQ(zoneLog.count("enter"), 1);
    // Starting 0.05 m up, the bus drops onto the ground within these ten steps. The count is taken
    // before the freeze so that only later hits would change it.
    const int groundHits = busLog.count("hit");
    // The body changes kind while it overlaps the volume. That change must not be taken for
    // leaving, nor the volume be entered afresh.
    bus.GetComponent<RigidBody>()->setKinematic(true);
    step(10, kStep);
    EXPECT_EQ(zoneLog.count("exit"), 0);
    // The shell now spans z = 18 to 22, far outside the volume, which ends at z = 5. A kinematic
    // body gets its place from the transform, so the overlap has to be tested again after such a
    // move.
    bus.transform().setPosition({0, 0.05f, 20});
    step(2, kStep);
    EXPECT_EQ(zoneLog.count("exit"), 1) << "moved out by its transform";
    EXPECT_EQ(busLog.count("hit"), groundHits) << "frozen on the ground: no collision with it";
}

TEST_F(PhysicsWorldTest, PartGivenItsOwnBodyLeavesTheCompoundAndFliesOff) {
    // A car breaking up: a panel is detached, given a rigid body, and the blast throws it.
    GameObject& car = busLike({0, 5, 0});
    RigidBody& carBody = *car.GetComponent<RigidBody>();
    // Keeps the car in the air at y = 5 and unmoved by the blast, so any motion seen later belongs
    // to the panel.
    carBody.setKinematic(true);
    GameObject& panel = scene().CreateGameObject("Panel", &car.transform());
    // In the world the panel is at (0, 6, 2.5), with its front face at z = 2.6. The ray along y =
    // 6 therefore meets it before the shell's face at z = 2.
    panel.transform().setLocalPosition({0, 1, 2.5f});
    panel.AddComponent<BoxCollider>().size = {2, 1, 0.2f};
    step(1, kStep);
    engine::RaycastHit hit;
    ASSERT_TRUE(world().raycast({0, 6, 10}, {0, 0, -1}, 20, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Panel");
    EXPECT_EQ(hit.rigidbody, &carBody) << "part of the car's compound";

    panel.transform().SetParent(nullptr);
    RigidBody& own = panel.AddComponent<RigidBody>();
    own.setMass(20);
    GameObject& blast = scene().CreateGameObject("Blast");
    blast.transform().setPosition({0, 5, 0});
    blast.AddComponent<engine::ExplosionForce>().impulse = 400;
    // No step has run since the panel got its body, so the query itself must already see the new
    // ownership.
    ASSERT_TRUE(world().raycast({0, 6, 10}, {0, 0, -1}, 20, hit));
    EXPECT_EQ(hit.rigidbody, &own) << "now its own body";
    step(25, kStep);
    EXPECT_GT(panel.transform().position().z, 4.0f) << "thrown away from the blast";
    EXPECT_NEAR(glm::length(car.transform().position() - Vec3(0, 5, 0)), 0.0f, 1e-5f)
        << "the frozen car stays";
    // With the panel gone from its old place, the same ray now reaches the shell behind it.
    ASSERT_TRUE(world().raycast({0, 6, 10}, {0, 0, -1}, 20, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "BodyShell")
        << "the car's compound lost the panel";
}

TEST_F(PhysicsWorldTest, KinematicWalkerMovedByItsTransformEntersTheEndVolume) {
    // A passenger walked along a path by script: kinematic, moved through its transform.
    ground();
    auto& endLog = triggerVolume({0, 1, 10}, {2, 2, 2}).AddComponent<PhysicsEventLog>();
    GameObject& walker = scene().CreateGameObject("Passenger");
    walker.setTag("Passenger");
    walker.transform().setPosition({0, 1, 0});
    // Neither the walker nor the volume is moved by forces, yet the pair must still be checked for
    // overlap.
    walker.AddComponent<RigidBody>().setKinematic(true);
    walker.AddComponent<engine::CapsuleCollider>().radius = 0.3f;
    // Walks 0.1 m per step and stops at the first enter, so the final position shows where the
    // event fired.
    for (int i = 1; i <= 100 && endLog.count("enter") == 0; ++i) {
        walker.transform().setPosition({0, 1, 0.1f * float(i)});
        step(1, kStep);
    }
    ASSERT_EQ(endLog.count("enter"), 1);
    EXPECT_EQ(endLog.entries[0].tag, "Passenger");
    // The volume's near face is at 10 - 1 = 9, and the capsule touches it when its centre is 0.3 m
    // short, at 8.7, on about step 87. The tolerance allows one step and a half.
    EXPECT_NEAR(walker.transform().position().z, 10 - 1 - 0.3f, 0.15f)
        << "fires as the capsule reaches the volume";
}

TEST_F(PhysicsWorldTest, ReenteringAfterReactivationGivesANewEnter) {
    world().setGravity({0, 0, 0});
    auto& zoneLog = triggerVolume({0, 1, 0}, {10, 4, 10}).AddComponent<PhysicsEventLog>();
    GameObject& bus = busLike({0, 0, 0});
    step(2, kStep);
    // Going inactive must clear the stored overlap. If it were kept, the return would look like an
    // overlap that never ended and give no second enter.
    bus.SetActive(false);
    step(2, kStep);
    bus.SetActive(true);
    step(2, kStep);
    EXPECT_EQ(zoneLog.count("enter"), 2);
    // Only the deactivation gives an exit, as the bus is still inside at the end.
    EXPECT_EQ(zoneLog.count("exit"), 1);
}

TEST_F(PhysicsWorldTest, CollisionWithCrashBodyIsReportedOncePerContactStartWithItsSpeed) {
    world().setGravity({0, 0, 0});
    GameObject& wall = scene().CreateGameObject("Wall");
    wall.setTag("crash");
    wall.transform().setPosition({0, 1, 10});
    wall.AddComponent<BoxCollider>().size = {6, 2, 1};
    GameObject& bus = busLike({0, 0, 0});
    auto& busLog = bus.AddComponent<PhysicsEventLog>();
    auto& wallLog = wall.AddComponent<PhysicsEventLog>();
    RigidBody& rb = *bus.GetComponent<RigidBody>();
    rb.setVelocity({0, 0, 8});
    // The shell's front starts at z = 2 and the wall's face is at 9.5, so at 8 m/s the impact
    // comes after about 0.94 s, or 47 steps.
    runUntil([&] { return busLog.count("hit") > 0; }, 200, "the impact");
    const auto& hit = busLog.entries.front();
    EXPECT_EQ(hit.tag, "crash");
    // For a collider without a body, the collision's object is the wall itself. On the wall's side
    // below, it is the bus root that owns the body, while the log's object name is the child that
    // carries the collider.
    EXPECT_EQ(hit.collision.gameObject, &wall);
    EXPECT_EQ(hit.collision.rigidbody, nullptr) << "the wall is static";
    // The solver has already taken away the closing speed when the contact is resolved, so the
    // event must carry the speed measured before that.
    EXPECT_NEAR(hit.collision.relativeSpeed, 8.0f, 0.5f) << "speed before the impact, not after";
    // The normal depends on who receives the event: for the bus it points from the wall towards
    // the bus, along -Z.
    EXPECT_LT(hit.collision.normal.z, -0.9f) << "normal points back at the bus";
    EXPECT_NEAR(hit.collision.point.z, 9.5f, 0.1f);
    ASSERT_EQ(wallLog.count("hit"), 1);
    EXPECT_EQ(wallLog.entries.front().object, "BodyShell");
    EXPECT_EQ(wallLog.entries.front().collision.gameObject, &bus);

    // Pressed against the wall: still one contact, no new enter.
    for (int i = 0; i < 20; ++i) {
        // Pushes 1000 kg at 20 m/s² into the wall in each step, so the contact is kept up
        // throughout and may not count as new.
        rb.addForce({0, 0, 20000});
        step(1, kStep);
    }
    EXPECT_EQ(busLog.count("hit"), 1);
    // Back off and hit again: a second start.
    rb.setVelocity({0, 0, -3});
    // A new hit can only be reported once the old contact has ended, so the test waits for the end
    // before turning back.
    runUntil([&] { return busLog.count("unhit") > 0; }, 100, "the separation");
    // At 3 m/s these 0.2 s open a further gap of about 0.6 m, which makes the next contact a clear
    // second start.
    step(10, kStep);
    rb.setVelocity({0, 0, 4});
    runUntil([&] { return busLog.count("hit") > 1; }, 200, "the second impact");
    EXPECT_NEAR(busLog.entries.back().collision.relativeSpeed, 4.0f, 0.5f);
}

TEST_F(PhysicsWorldTest, KinematicFreezeHoldsUnderForceAndClearingLetsItMove) {
    ground();
    GameObject& b = box("Cart", {0, 0.5f, 0}, 500);
    RigidBody& rb = *b.GetComponent<RigidBody>();
    step(5, kStep);
    rb.setKinematic(true);
    // Taken after the cart has settled, so that settling isn't mistaken for movement under the
    // force.
    const Vec3 held = b.transform().position();
    for (int i = 0; i < 50; ++i) {
        // 50000 N on 500 kg is 100 m/s², so a single step that let the force through would already
        // show against the 1e-4 tolerance. The second loop uses the same push to prove that it
        // does move a free body.
        rb.addForce({0, 0, 50000});
        step(1, kStep);
    }
    EXPECT_NEAR(glm::length(b.transform().position() - held), 0.0f, 1e-4f);
    rb.setKinematic(false);
    for (int i = 0; i < 50; ++i) {
        rb.addForce({0, 0, 50000});
        step(1, kStep);
    }
    EXPECT_GT(b.transform().position().z - held.z, 1.0f);
}

TEST_F(PhysicsWorldTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    world().setGravity({0, 0, 0});
    GameObject& pusher = box("Pusher", {0, 0, 0}, 100);
    pusher.GetComponent<RigidBody>()->setKinematic(true);
    GameObject& ball = box("Ball", {0, 0, 2}, 1);
    for (int i = 0; i < 50; ++i) {
        // Moves the pusher 0.05 m a step. Its front face is 0.5 m ahead of its centre and the
        // ball's rear face is at 1.5, so they meet when the pusher reaches z = 1, at i = 20.
        pusher.transform().setPosition({0, 0, 0.05f * float(i)});
        step(1, kStep);
    }
    // The last position written is 0.05 * 49 = 2.45. The contact with the ball must not change it.
    EXPECT_NEAR(pusher.transform().position().z, 2.45f, 1e-5f)
        << "the world never moves a kinematic body";
    // With half a metre of each box between the centres, the ball can't be nearer than about 2.45
    // + 1 = 3.45 without overlapping the pusher.
    EXPECT_GT(ball.transform().position().z, 3.0f) << "pushed ahead";
}

TEST_F(PhysicsWorldTest, MovementConstraintsHoldUntilCleared) {
    struct Case {
        uint32_t flags;
        Vec3 push;
        bool moves;
    };
    const Case cases[] = {
        {engine::kFreezePositionY, {0, 0, 0}, false},  // gravity cannot pull it down
        {engine::kFreezePositionX, {500, 0, 0}, false},
        {engine::kFreezePositionX, {0, 0, 500}, true},  // other axes stay free
        {engine::kFreezeAll, {500, 0, 500}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The flags alone would give both X cases the same scene name, so the push along Z is
        // added to tell them apart.
        loadScene("C" + std::to_string(c.flags) + std::to_string(int(c.push.z)),
                  [](engine::Scene&) {});
        // In the Y case gravity is the load that the constraint has to resist. In the others it
        // would add a fall to the distance measured below.
        if (c.flags != engine::kFreezePositionY) world().setGravity({0, 0, 0});
        GameObject& b = box("B", {0, 10, 0}, 10);
        RigidBody& rb = *b.GetComponent<RigidBody>();
        rb.setConstraints(c.flags);
        for (int i = 0; i < 25; ++i) {
            // 500 N on 10 kg is 50 m/s², which over 25 steps moves a free body by more than 6 m,
            // so the 0.1 m threshold separates held from free plainly.
            rb.addForce(c.push);
            step(1, kStep);
        }
        const float moved = glm::length(b.transform().position() - Vec3(0, 10, 0));
        EXPECT_EQ(moved > 0.1f, c.moves) << moved;
        rb.setConstraints(engine::kConstraintsNone);
        for (int i = 0; i < 25; ++i) {
            rb.addForce({500, 0, 0});
            step(1, kStep);
        }
        // Measured against the distance before clearing, because in the third case the body had
        // already moved.
        EXPECT_GT(glm::length(b.transform().position() - Vec3(0, 10, 0)), moved + 0.1f)
            << "cleared";
    }
}

TEST_F(PhysicsWorldTest, CentreOfMassDecidesWhichWayABodyTips) {
    ground();
    // A tall box standing on the ground, centre of mass shifted to +X beyond its footprint.
    GameObject& b = box("Post", {0, 1, 0}, 10, {0.4f, 2, 0.4f});
    // The footprint reaches only 0.2 m from the middle, so a centre of mass 0.5 m out lies 0.3 m
    // beyond the edge and gravity tips the post towards +X.
    b.GetComponent<RigidBody>()->setCenterOfMass({0.5f, 0, 0});
    advance(3, kStep);
    EXPECT_GT(b.transform().position().x, 0.3f);
    // The height of the up vector is the cosine of the tilt, so below 0.5 means more than 60
    // degrees from upright.
    EXPECT_LT(b.transform().up().y, 0.5f) << "fell over";
}

TEST_F(PhysicsWorldTest, RaycastNamesTheChildColliderAndItsBodyAndSkipsTriggers) {
    world().setGravity({0, 0, 0});
    // The volume lies across the ray from z = 4.5 to 5.5, in front of the bus. A query that took
    // triggers into account would stop there.
    triggerVolume({0, 1, 5}, {4, 4, 1});
    GameObject& bus = busLike({0, 0, 10});
    engine::RaycastHit hit;
    ASSERT_TRUE(world().raycast({0, 1, 0}, {0, 0, 1}, 50, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "BodyShell");
    EXPECT_EQ(hit.rigidbody, bus.GetComponent<RigidBody>());
    // The hit's object is the one that owns the body, while the collider belongs to the child.
    EXPECT_EQ(hit.gameObject, &bus);
    // The bus root is at z = 10 and the shell's near face 2 m closer.
    EXPECT_NEAR(hit.distance, 8.0f, 0.05f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // A length of 7.5 reaches past the trigger but ends 0.5 m before the shell, so nothing counts
    // as hit.
    EXPECT_FALSE(world().raycast({0, 1, 0}, {0, 0, 1}, 7.5f, hit)) << "stops at maxDistance";
    EXPECT_FALSE(world().raycast({0, 1, 0}, {0, 0, 1}, 50, hit, bus.GetComponent<RigidBody>()))
        << "the ignored body is not hit";
}

TEST_F(PhysicsWorldTest, StaticColliderMovedByScriptMovesInTheWorld) {
    GameObject& g = ground();
    engine::RaycastHit hit;
    ASSERT_TRUE(world().raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    // The ground has no rigid body, so no simulation step would move it. The world has to notice
    // the change of its transform and carry the collider along.
    g.transform().setPosition({0, 1.5f, 0});
    step(1, kStep);
    ASSERT_TRUE(world().raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    // The surface lies 0.5 m above the object's own position, hence 1.5 + 0.5.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, JointsHoldTheirBodies) {
    struct Case {
        engine::Joint::Type type;
        const char* name;
    };
    for (Case c :
         {Case{engine::Joint::Type::Fixed, "fixed"}, Case{engine::Joint::Type::Hinge, "hinge"},
          Case{engine::Joint::Type::Ball, "ball"}}) {
        SCOPED_TRACE(c.name);
        loadScene(c.name, [](engine::Scene&) {});
        // A bar hanging from a world anchor 1 m to its left, given a push across and down.
        GameObject& bar = box("Bar", {1, 5, 0}, 5, {2, 0.2f, 0.2f});
        auto& j = bar.AddComponent<engine::Joint>();
        j.type = c.type;
        // The anchor is in the bar's own space: from the centre at (1, 5, 0) it gives the world
        // point (0, 5, 0). With no connected body set, that point is held against the world.
        j.anchor = {-1, 0, 0};
        // An axis along Z lets the hinge swing in the XY plane, so gravity can turn the bar while
        // the push along Z is resisted. The other two types are told apart by the same two
        // motions.
        j.axis = {0, 0, 1};
        // Lets the joint take hold at the starting pose before the bar is given any speed.
        step(1, kStep);
        bar.GetComponent<RigidBody>()->setVelocity({0, 0, 1});
        advance(2, kStep);
        const Vec3 p = bar.transform().position();
        // Maps the bar's end through its current position and rotation, so a bar that swung about
        // the anchor still gives the starting point.
        const Vec3 anchorNow = bar.transform().transformPoint({-1, 0, 0});
        EXPECT_NEAR(glm::length(anchorNow - Vec3(0, 5, 0)), 0.0f, 0.05f) << "anchor stays put";
        switch (c.type) {
            case engine::Joint::Type::Fixed:
                EXPECT_NEAR(glm::length(p - Vec3(1, 5, 0)), 0.0f, 0.05f);
                break;
            case engine::Joint::Type::Hinge:
                EXPECT_NEAR(p.z, 0.0f, 0.05f) << "swings in its plane only";
                EXPECT_LT(p.y, 4.9f) << "and swings down";
                break;
            case engine::Joint::Type::Ball:
                EXPECT_GT(std::fabs(p.z), 0.05f) << "free to swing across";
                EXPECT_LT(p.y, 4.9f);
                break;
        }
    }
}

TEST_F(PhysicsWorldTest, BallJointTowsATrailerBehindAMovingBody) {
    world().setGravity({0, 0, 0});
    GameObject& tractor = box("Tractor", {0, 0, 0}, 1000, {2, 1, 4});
    GameObject& trailer = box("Trailer", {0, 0, -5}, 500, {2, 1, 4});
    auto& hitch = trailer.AddComponent<engine::Joint>();
    hitch.type = engine::Joint::Type::Ball;
    hitch.connectedBody = tractor.GetComponent<RigidBody>();
    // Puts the hitch at z = -5 + 2.5 = -2.5, midway in the 1 m gap between the tractor's rear at
    // -2 and the trailer's front at -3. The boxes don't touch, so only the joint can pull the
    // trailer.
    hitch.anchor = {0, 0, 2.5f};
    step(1, kStep);
    tractor.GetComponent<RigidBody>()->setVelocity({0, 0, 5});
    advance(2, kStep);
    // The hitch shares the tractor's momentum: both roll on at 5 · 1000 / 1500 m/s.
    EXPECT_NEAR(trailer.GetComponent<RigidBody>()->velocity().z, 10.0f / 3.0f, 0.05f) << "towed";
    EXPECT_NEAR(tractor.GetComponent<RigidBody>()->velocity().z, 10.0f / 3.0f, 0.05f);
    // In a straight tow the centres keep the 5 m they started with.
    EXPECT_NEAR(tractor.transform().position().z - trailer.transform().position().z, 5.0f, 0.1f);
}

TEST_F(PhysicsWorldTest, ExplosionPushesNearbyBodiesOnceWhenEnabled) {
    world().setGravity({0, 0, 0});
    GameObject& near = box("Near", {3, 0, 0}, 10);
    GameObject& far = box("Far", {30, 0, 0}, 10);
    GameObject& blast = scene().CreateGameObject("Blast");
    // Switched off before the component is added, so that adding it can't set off the blast.
    blast.SetActive(false);
    auto& e = blast.AddComponent<engine::ExplosionForce>();
    e.radius = 10;
    e.impulse = 100;
    e.upwardsModifier = 0;
    step(2, kStep);
    EXPECT_EQ(glm::length(near.GetComponent<RigidBody>()->velocity()), 0.0f)
        << "nothing before it is enabled";
    blast.SetActive(true);
    step(1, kStep);
    const Vec3 v = near.GetComponent<RigidBody>()->velocity();
    // At 3 m of a 10 m radius the share is 1 - 3 / 10 = 0.7, so the speed is 100 * 0.7 / 10 kg = 7
    // m/s.
    EXPECT_NEAR(v.x, 100.0f * 0.7f / 10.0f, 0.05f) << "impulse falls off linearly with distance";
    step(10, kStep);
    // With no gravity and nothing to touch, any change of speed here would be a second push.
    EXPECT_NEAR(near.GetComponent<RigidBody>()->velocity().x, v.x, 1e-4f) << "a single push";
    // At 30 m the body is outside the radius and must get exactly nothing, so the test compares
    // with zero without a tolerance.
    EXPECT_EQ(glm::length(far.GetComponent<RigidBody>()->velocity()), 0.0f);
}

TEST_F(PhysicsWorldTest, ShapesComeToRestAtTheirSize) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        float restY;  // centre height resting on flat ground
    };
    // The base lies at y = 0 in the object's own space, so the object's position ends at ground
    // level, not half the shape's height above it.
    const std::vector<Vec3> tetra = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1.5f, 0}};
    const Case cases[] = {
        {"sphere", [](GameObject& g) { g.AddComponent<engine::SphereCollider>().radius = 0.4f; },
         0.4f},
        {"capsule",
         [](GameObject& g) {
             // The height includes both round caps, so half of 2 puts the centre at 1.0.
             auto& c = g.AddComponent<engine::CapsuleCollider>();
             c.radius = 0.3f, c.height = 2;
         },
         1.0f},  // held upright (rotation frozen below): stands on its lower cap
        {"convex",
         [&](GameObject& g) {
             auto& m = g.AddComponent<engine::MeshCollider>();
             m.convex = true, m.vertices = tetra;
         },
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadScene(c.name, [](engine::Scene&) {});
        ground();
        GameObject& g = scene().CreateGameObject(c.name);
        g.transform().setPosition({0, 3, 0});
        g.AddComponent<RigidBody>().setMass(2);
        // The freeze is needed because a standing capsule balances on a round cap, and once tipped
        // over its centre would rest at its radius of 0.3 instead.
        if (std::string(c.name) == "capsule")
            g.GetComponent<RigidBody>()->setConstraints(engine::kFreezeRotation);
        c.add(g);
        advance(3, kStep);
        EXPECT_NEAR(g.transform().position().y, c.restY, 0.05f);
    }
}

TEST_F(PhysicsWorldTest, TerrainAndTriangleMeshAreHitWhereTheirSurfaceIs) {
    GameObject& t = scene().CreateGameObject("Terrain");
    t.transform().setPosition({-10, 0, -10});
    auto& terrain = t.AddComponent<engine::TerrainCollider>();
    // Twenty-one samples at 1 m spacing make 20 m, so with its corner at (-10, -10) the terrain
    // ends at (10, 10).
    auto grid = engine::HeightGrid::flat(21, 21, 1);
    // Height rises by 0.1 per column along X and 0.05 per row along Z. A plane makes the height
    // between samples exact, so the probes can compare with the formula.
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 21; ++c) grid.at(c, r) = 0.1f * float(c) + 0.05f * float(r);
    terrain.setGrid(std::move(grid));

    GameObject& ramp = scene().CreateGameObject("Ramp");
    ramp.transform().setPosition({30, 0, 0});
    auto& mesh = ramp.AddComponent<engine::MeshCollider>();
    // The ramp rises from y = 0 at z = -2 to y = 2 at z = 2, so its height is (z + 2) / 2: 1.0 in
    // the middle and 1.5 at z = 1.
    mesh.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 2, 2}, {-2, 2, 2}};
    // Two triangles share the diagonal from corner 0 to corner 2. The probe at the ramp's middle
    // falls right on that shared edge, where a ray must not slip through.
    mesh.indices = {0, 1, 2, 0, 2, 3};

    struct Probe {
        Vec3 at;
        float y;
    };
    // World x and z become column and row by adding 10. For (5.5, -3.25) that is column 15.5 and
    // row 6.75, which gives 1.55 + 0.3375 = 1.8875, a height between samples.
    const Probe probes[] = {
        {{-10, 0, -10}, 0.0f},     // first sample
        {{0, 0, 0}, 1.0f + 0.5f},  // middle: column 10, row 10
        {{5.5f, 0, -3.25f}, 0.1f * 15.5f + 0.05f * 6.75f},
        {{30, 0, 0}, 1.0f},  // ramp middle
        {{30, 0, 1}, 1.5f},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.at.x + p.at.z);
        engine::RaycastHit hit;
        ASSERT_TRUE(world().raycast(p.at + Vec3(0, 20, 0), {0, -1, 0}, 40, hit));
        EXPECT_NEAR(hit.point.y, p.y, 0.01f);
    }
    // Takes column and row rather than world coordinates, and must agree with what the ray found
    // at the same spot.
    EXPECT_NEAR(terrain.heightAt(15.5f, 6.75f), 0.1f * 15.5f + 0.05f * 6.75f, 1e-4f);

    // A ball dropped on the slope comes to sit on it and rolls downhill (towards -X, -Z).
    GameObject& ball = scene().CreateGameObject("Ball");
    ball.transform().setPosition({0, 4, 0});
    ball.AddComponent<RigidBody>().setMass(1);
    ball.AddComponent<engine::SphereCollider>().radius = 0.25f;
    // The ball needs about 0.7 s to fall to the slope, which leaves the rest of the time for
    // rolling.
    advance(1.5, kStep);
    const Vec3 p = ball.transform().position();
    EXPECT_LT(p.x, -0.05f);
    // The radius is measured square to the slope, so straight up the centre is radius / cos(slope)
    // above the surface. The steepest grade is sqrt(0.1² + 0.05²), about 0.112.
    EXPECT_NEAR(p.y, terrain.heightAt(p.x + 10, p.z + 10) + 0.25f / std::cos(std::atan(0.112f)),
                0.06f);
}

}  // namespace

namespace {

// A body whose state turns NaN or infinite (a broken force, a script's division by nothing)
// goes back to where it last was at rest, with one log line; the rest of the world steps on.
TEST_F(PhysicsWorldTest, NonFiniteBodyGoesBackToItsLastGoodPose) {
    int warnings = 0;
    std::string said;
    // Setting a sink returns the one it replaces, which is kept so that it can be put back at the
    // end.
    const engine::LogSink previous =
        engine::setLogSink([&](engine::LogLevel l, std::string_view tag, std::string_view m) {
            // Counts only physics warnings, so other log lines during the steps can't upset the
            // totals.
            if (l == engine::LogLevel::Warn && tag == "physics") {
                ++warnings;
                said = std::string(m);
            }
        });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::function<void(GameObject&)> poison;
    } cases[] = {
        {"NaN velocity",
         [&](GameObject& g) {
             g.GetComponent<RigidBody>()->setVelocity({nan, 0, 0});
         }},
        {"infinite spin",
         [&](GameObject& g) {
             g.GetComponent<RigidBody>()->setAngularVelocity({0, inf, 0});
         }},
        {"placed at NaN",
         [&](GameObject& g) {
             g.transform().setPosition({0, nan, 3});
         }},
        {"placed infinitely far",
         [&](GameObject& g) {
             g.transform().setPosition({inf, 1, 0});
         }},
    };
    ground();
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each crate stands 4 m further along X, so earlier ones can't touch it. It carries the
        // case's name, which the warning is later searched for.
        GameObject& b = box(c.name, {x += 4, 0.6f, 0});
        // Gives the crate time to drop the last 0.1 m and come to rest, so that the world has a
        // good pose to return it to.
        advance(1, kStep);
        const Vec3 rest = b.transform().position();
        // All cases run in one world, so the counters keep growing and are compared with their
        // values just before the fault.
        const long long resetsBefore = world().nonFiniteResets();
        const int warningsBefore = warnings;
        c.poison(b);
        step(1, kStep);
        const Vec3 p = b.transform().position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // Being finite isn't enough: the crate must be back where it rested, within 5 cm, and not
        // at the origin or some other default.
        EXPECT_LT(glm::distance(p, rest), 0.05f);
        // The speed must be reset along with the place, as otherwise the bad value would spoil the
        // restored pose in the next step.
        EXPECT_LT(glm::length(b.GetComponent<RigidBody>()->velocity()), 0.5f);
        EXPECT_EQ(world().nonFiniteResets(), resetsBefore + 1);
        EXPECT_EQ(warnings, warningsBefore + 1);
        EXPECT_NE(said.find(c.name), std::string::npos) << said;
        // Again: put back again, but said only once per body.
        c.poison(b);
        // The recovery has to work repeatedly, while the warning count stays at one for this body
        // so that a lasting fault can't flood the log.
        step(1, kStep);
        EXPECT_TRUE(std::isfinite(b.transform().position().y));
        EXPECT_EQ(warnings, warningsBefore + 1);
    }
    // The sink above writes to locals of this test, so it must be out of use before they go away.
    engine::setLogSink(previous);
}

}  // namespace
