// The trigger zones and the checkpoint reset on a flat ground with a real bus: fail zones with
// and without delay, the finish, checkpoints, power and camera zones, the offer dialog and
// the reset that never leaves the bus inside something solid.

#include <cmath>

#include "cockpit/vehicle_standard_input.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "flow/gameplay_script.h"
#include "level/chk_point_script.h"
#include "level/collider_for_game_over.h"
#include "level/collider_handler.h"
#include "level/complete_script2.h"
#include "level/fail_script3.h"
#include "level/game_failed_script2.h"
#include "level/power_camera_reset.h"
#include "level/rset_script.h"
#include "rules/crash_xp_deduction_script.h"
#include "rules/run_state.h"
#include "tests/support/flat_ground.h"
#include "tests/support/headless_engine.h"
#include "vehicle/bus_rig.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using game::runState;

// Each loadLevel() builds a new scene and points the members at its objects, so references to
// zones made before a reload must not be used after it.
class Zones : public testing_support::HeadlessEngine {
protected:
    void SetUp() override { loadLevel(); }
    void loadLevel() {
        loadScene("Zones", [this](engine::Scene& s) { build(s); });
        step();
        // Set after the load and the first frame, because loading a level resets run state: a test
        // below relies on the fail flag being cleared by it.
        runState(eng()).isGameStarted = true;
    }
    void build(engine::Scene& s) {
        testing_support::addFlatGround(s);
        level = &s.CreateGameObject("GameplayScript").AddComponent<game::GameplayScript>();
        level->levelsTime = {300};
        GameObject& cam = s.CreateGameObject("Main Camera");
        rig = &cam.AddComponent<engine::VehicleCameraRig>();
        bus = &engine::buildBusRig(s, {0, 0, 0}, {1, 0, 0, 0});
        vehicle = bus->GetComponent<engine::VehicleController>();
        body = bus->GetComponent<engine::RigidBody>();
        // The shell is the child tagged Player, whose collider the zones take for the bus; the
        // last match wins. player() follows this pointer unchecked, so the rig must have such a
        // child with a collider.
        for (engine::Transform* t : bus->transform().children())
            if (t->gameObject().CompareTag("Player")) shell = &t->gameObject();
        input = &s.CreateGameObject("Input").AddComponent<game::VehicleStandardInput>();
        // The reset serves only the bus that has the controls, so without this target no reset
        // request would be carried out.
        input->target = vehicle;
        reset = &bus->AddComponent<game::RsetScript>();
        // The spawn lies 5 m beside the route and 20 m behind the bus's starting place, so a bus
        // found there was reset to the spawn and not to a route point.
        reset->spawnPosition = {5, 0, -20};
        reset->route = {{0, 0, -40}, {0, 0, 0}, {0, 0, 40}, {0, 0, 80}};
        stranger = &s.CreateGameObject("Crate");
        stranger->AddComponent<engine::BoxCollider>();
    }
    // The tests pass this collider or notPlayer() straight to the trigger methods instead of
    // driving the bus into a zone, so the moment of each touch is exact.
    engine::Collider& player() { return *shell->GetComponent<engine::Collider>(); }
    engine::Collider& notPlayer() { return *stranger->GetComponent<engine::Collider>(); }
    // The box reaches 5 m to each side of its centre along x and z. By default it sits at the
    // origin, where the bus starts; pass another place when the two must not overlap during later
    // frames.
    template <class T>
    T& zone(const char* name, Vec3 at = {0, 0, 0}) {
        GameObject& g = scene().CreateGameObject(name);
        g.transform().setPosition(at);
        auto& box = g.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {10, 6, 10};
        return g.AddComponent<T>();
    }
    // Walks the whole log and keeps the latest match, or null if there is none. The pointer leads
    // into the log's own storage, so read it before more events are recorded or the log is
    // cleared.
    const engine::EventLog::Json* last(const std::string& event) {
        const engine::EventLog::Json* found = nullptr;
        for (auto& e : eng().events().recorded())
            if (e["event"] == event) found = &e;
        return found;
    }

    game::GameplayScript* level = nullptr;
    engine::VehicleCameraRig* rig = nullptr;
    GameObject* bus = nullptr;
    GameObject* shell = nullptr;
    GameObject* stranger = nullptr;
    engine::VehicleController* vehicle = nullptr;
    engine::RigidBody* body = nullptr;
    game::VehicleStandardInput* input = nullptr;
    game::RsetScript* reset = nullptr;
};

TEST_F(Zones, DelayedFailZoneFailsOnceTwoSecondsAfterTheFirstTouch) {
    auto& river = zone<game::ColliderForGameOver>("River");
    auto& cliff = zone<game::ColliderForGameOver>("Cliff");
    river.OnTriggerEnter(notPlayer());
    EXPECT_FALSE(runState(eng()).fail) << "only the bus counts";
    river.OnTriggerEnter(player());
    // The first touch is at 0 s, the next two at 1 s. At 1.9 s nothing has ended yet, at 2.05 s it
    // has, so later touches neither restart the delay, which would move the end to 3 s, nor cut it
    // short.
    advance(1.0);
    river.OnTriggerEnter(player());
    cliff.OnTriggerEnter(player());
    advance(0.9);
    EXPECT_FALSE(level->endSequenceStarted());
    EXPECT_TRUE(rig->enabled());
    advance(0.15);
    EXPECT_TRUE(level->endSequenceStarted());
    EXPECT_FALSE(rig->enabled()) << "the camera stops where it is";
    // Runs well past 3 s, when a second delay begun by the touches at 1 s would have run out, so a
    // double failure would show up in the count.
    advance(3);
    const auto* failed = last("level_failed");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ((*failed)["reason"], "zone");
    int fails = 0;
    for (auto& e : eng().events().recorded()) fails += e["event"] == "level_failed";
    EXPECT_EQ(fails, 1);
}

TEST_F(Zones, ANewLevelClearsTheDelayedZonesLatch) {
    // Stands for a fail zone touched in the previous level. The reload has to clear the flag, and
    // the new zone must then run its full delay; 2.1 s is just past its end.
    runState(eng()).fail = true;
    loadLevel();
    EXPECT_FALSE(runState(eng()).fail);
    auto& river = zone<game::ColliderForGameOver>("River");
    river.OnTriggerEnter(player());
    advance(2.1);
    EXPECT_TRUE(level->endSequenceStarted());
}

TEST_F(Zones, ImmediateFailZonesFailAtOnceWithOrWithoutTheCamera) {
    const struct {
        const char* kind;
        bool cameraFollows;
    } cases[] = {{"FailScript3", false}, {"ColliderHandler", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Every row needs a new level, because the row before has ended its run and may have left
        // the camera disabled.
        loadLevel();
        // The cast gives both branches of the conditional the common type Component&; two
        // different zone types would not compile there. The trigger call then goes through the
        // base class.
        engine::Component& z = std::string(c.kind) == "FailScript3"
                                   ? static_cast<engine::Component&>(zone<game::FailScript3>("Z"))
                                   : zone<game::ColliderHandler>("Z");
        z.OnTriggerEnter(notPlayer());
        EXPECT_FALSE(level->endSequenceStarted());
        z.OnTriggerEnter(player());
        EXPECT_TRUE(level->endSequenceStarted());
        EXPECT_EQ(rig->enabled(), c.cameraFollows);
    }
}

TEST_F(Zones, TheFinishFreezesTheBusAndStopsTheCamera) {
    auto& finish = zone<game::CompleteScript2>("FinishZone");
    // No frame passes between the touch and the checks, so all three effects must come from the
    // trigger call itself.
    finish.OnTriggerEnter(player());
    EXPECT_TRUE(level->endSequenceStarted());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(rig->enabled());
}

TEST_F(Zones, CheckpointRecordsItsWorldPoseAndHidesItsMarker) {
    // Turned by 90 degrees, the parent carries the gate's local offset (0, 0, 5) to (5, 0, 0),
    // which gives the world position (15, 2, 30). The headings add up to 90 + 30 = 120 degrees.
    GameObject& parent = scene().CreateGameObject("Checkpoints");
    parent.transform().setPosition({10, 2, 30});
    parent.transform().setRotation(engine::quatFromEulerDeg({0, 90, 0}));
    auto& gate = zone<game::ChkPointScript>("Checkpoint0");
    gate.transform().SetParent(&parent.transform(), false);
    gate.transform().setLocalPosition({0, 0, 5});
    gate.transform().setLocalRotation(engine::quatFromEulerDeg({0, 30, 0}));
    GameObject& flag = scene().CreateGameObject("Flag");
    gate.chkp = &flag;
    gate.OnTriggerEnter(notPlayer());
    EXPECT_FALSE(runState(eng()).hasCheckpoint);
    gate.OnTriggerEnter(player());
    EXPECT_TRUE(runState(eng()).hasCheckpoint);
    EXPECT_NEAR(glm::length(runState(eng()).chkPointP - Vec3(15, 2, 30)), 0, 1e-3f);
    EXPECT_NEAR(engine::eulerDegFromQuat(runState(eng()).chkPointR).y, 120, 0.1f)
        << "the world rotation, not the one relative to the parent";
    EXPECT_FALSE(flag.activeSelf());
}

TEST_F(Zones, PowerZonesScaleTheBussOwnForceAndRestoreItOnLeaving) {
    // The scale applies inside and outside the zones alike: at 1.4 the force is 63000 inside and
    // 42000 after leaving, at 1.0 it is 45000 and 30000.
    const float scales[] = {1.0f, 1.4f};
    for (float scale : scales) {
        SCOPED_TRACE(scale);
        auto& follow = shell->AddComponent<game::powerCameraReset>();
        follow.driveForceScale = scale;
        GameObject& a = scene().CreateGameObject("powerCollider");
        GameObject& b = scene().CreateGameObject("powerCollider");
        auto& ta = a.AddComponent<engine::BoxCollider>();
        auto& tb = b.AddComponent<engine::BoxCollider>();
        follow.OnTriggerEnter(ta);
        EXPECT_FLOAT_EQ(vehicle->maxDriveForce(), 45000 * scale);
        follow.OnTriggerEnter(tb);  // two zones overlap on a long climb
        // Leaving one of two overlapping zones must not restore the force; only the exit from the
        // last one does, and it clears cameraDown as well.
        follow.OnTriggerExit(ta);
        EXPECT_FLOAT_EQ(vehicle->maxDriveForce(), 45000 * scale) << "still inside the other";
        EXPECT_TRUE(follow.cameraDown);
        follow.OnTriggerExit(tb);
        EXPECT_FLOAT_EQ(vehicle->maxDriveForce(), 30000 * scale);
        EXPECT_FALSE(follow.cameraDown);
        // Removed before the next scale is tried, since two of these components on one shell would
        // both set the force.
        scene().Destroy(follow);
        step();
    }
}

// At 0.5 m/s the view moves up to 2 m in 4 s. In the camera zone the height goes from 5.3 to 7.3,
// but the distance stops at its target of 8.0 after 1.28 m. With both flags set the view stays at
// rest.
TEST_F(Zones, CameraDriftsTowardsEachZonesTargetsAtHalfAMetreASecond) {
    const struct {
        const char* what;
        bool up, down;
        float distance, height;  ///< after 4 s from the rest values 9.28 and 5.3
    } cases[] = {
        {"camera zone", true, false, 8.0f, 7.3f},
        {"power zone", false, true, 11.28f, 3.3f},
        {"both", true, true, 9.28f, 5.3f},
        {"none", false, false, 9.28f, 5.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& follow = shell->AddComponent<game::powerCameraReset>();
        follow.cam = rig;
        rig->distance = 9.28f;
        rig->height = 5.3f;
        follow.cameraUp = c.up;
        follow.cameraDown = c.down;
        advance(4);
        EXPECT_NEAR(rig->distance, c.distance, 0.02f);
        EXPECT_NEAR(rig->height, c.height, 0.02f);
        scene().Destroy(follow);
        step();
    }
}

// The bus's zone component and its penalty component both move the camera; a bus whose own
// view is nearer than the reference bus's (bus 1: 6.052 m, 4.746 m) must see them agree on
// every target, or they pull against each other and the view shakes.
TEST_F(Zones, ZoneAndPenaltyComponentsDriveASmallBussCameraToTheSameTargets) {
    rig->restDistance = 6.052f;
    rig->restHeight = 4.746f;
    rig->distance = rig->restDistance;
    rig->height = rig->restHeight;
    auto& follow = shell->AddComponent<game::powerCameraReset>();
    auto& penalty = shell->AddComponent<game::crashXpDeductionScript>();
    follow.cam = penalty.cam = rig;
    step();  // both start outside every zone
    // The targets shrink with the bus's own rest view. The ratios are about 0.652 and 0.895, so
    // the camera zone settles near 5.22 m and 9.85 m, the power zone near 9.78 m and 2.69 m.
    const float ds = 6.052f / 9.28f, hs = 4.746f / 5.3f;
    const struct {
        const char* what;
        bool up, down;
        float distance, height;  ///< where the view settles, metres
    } cases[] = {
        {"at rest", false, false, 6.052f, 4.746f},
        {"camera zone", true, false, 8.0f * ds, 11.0f * hs},
        {"power zone", false, true, 15.0f * ds, 3.0f * hs},
        {"back at rest", false, false, 6.052f, 4.746f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both components get the same flags by hand, as if each had noticed the zone, so any
        // disagreement can only come from their targets.
        follow.cameraUp = penalty.cameraUp = c.up;
        follow.cameraDown = penalty.cameraDown = c.down;
        // The time must cover the longest move in the table, the height going from about 9.85 m
        // down to 2.69 m; a shorter wait could read the view before it has settled.
        advance(12);
        EXPECT_NEAR(rig->distance, c.distance, 0.03f);
        EXPECT_NEAR(rig->height, c.height, 0.03f);
        // Settled: not a millimetre of movement from one frame to the next.
        const float d = rig->distance, h = rig->height;
        step();
        EXPECT_NEAR(rig->distance, d, 1e-4f);
        EXPECT_NEAR(rig->height, h, 1e-4f);
    }
}

TEST_F(Zones, ResetBeforeAnyCheckpointUsesTheSpawnAndStopsTheBus) {
    body->setVelocity({0, 0, 12});
    // Setting video is the request for a reset; the reset component acts on it in the next frame.
    runState(eng()).video = true;
    step();
    // Only x and z are compared, because the reset lifts the bus clear of the ground and its
    // height differs from the spawn's.
    EXPECT_NEAR(glm::length(Vec3(bus->transform().position().x, 0, bus->transform().position().z) -
                            Vec3(5, 0, -20)),
                0, 1e-3f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(rig->enabled());
    const auto* r = last("reset");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ((*r)["reason"], "checkpoint");
    // The bus is held still with the camera off at first; 0.6 s is long enough for that hold to
    // end.
    advance(0.6);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(rig->enabled());
    EXPECT_FALSE(runState(eng()).video) << "the request ends with the reset";
    // The 12 m/s from before the reset must not come back once the body is released; the slack
    // leaves room for the bus settling on the ground.
    EXPECT_LT(glm::length(body->velocity()), 1.0f) << "the bus starts again from rest";
    // A request flag left standing would start another reset in this time, which the count would
    // reveal.
    advance(2);
    int resets = 0;
    for (auto& e : eng().events().recorded()) resets += e["event"] == "reset";
    EXPECT_EQ(resets, 1);
}

TEST_F(Zones, ResetGoesToTheLastCheckpointOnlyForTheBusWithTheControls) {
    runState(eng()).hasCheckpoint = true;
    runState(eng()).chkPointP = {0, 0, 40};
    runState(eng()).chkPointR = engine::quatFromEulerDeg({0, 90, 0});
    input->target = nullptr;
    runState(eng()).video = true;
    advance(0.2);
    // The bus starts 40 m from the checkpoint, so a distance above 30 m means that it was not
    // taken there.
    EXPECT_GT(glm::length(bus->transform().position() - Vec3(0, 0, 40)), 30.0f)
        << "a bus without the controls stays where it is";
    // The request is not set again: it was left pending while no bus had the controls, and is
    // carried out in the first frame after they return.
    input->target = vehicle;
    step();
    const Vec3 p = bus->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.z, 40, 1e-3f);
    EXPECT_GT(p.y, 0.0f) << "lifted clear of the ground";
    EXPECT_NEAR(bus->transform().eulerAngles().y, 90, 0.1f);
}

TEST_F(Zones, ResetIntoSomethingSolidBacksOffAlongTheRoute) {
    GameObject& rock = scene().CreateGameObject("Rock");
    // The rock fills z from 36 to 44 and reaches 3 m up, so the checkpoint at z = 40 lies in its
    // middle. The step below lets the physics take it in before the reset looks for free space.
    rock.transform().setPosition({0, 1.5f, 40});
    rock.AddComponent<engine::BoxCollider>().size = {8, 3, 8};
    step();
    runState(eng()).hasCheckpoint = true;
    runState(eng()).chkPointP = {0, 0, 40};
    runState(eng()).chkPointR = {1, 0, 0, 0};
    runState(eng()).video = true;
    step();
    const Vec3 p = bus->transform().position();
    EXPECT_NEAR(p.x, 0, 0.1f) << "still on the route";
    // Subtracts the rock's half depth of 4 m and 5.5 m for the bus from the checkpoint, which
    // leaves 30.5. The route runs towards larger z, so backing off means a smaller z.
    EXPECT_LT(p.z, 40 - 4 - 5.5f) << "moved back until the whole bus is clear of the rock";
    EXPECT_GT(p.z, 0.0f) << "but not further than needed";
    EXPECT_LT(p.y, 1.5f) << "on the ground behind it, not on top of it";
}

TEST_F(Zones, OfferZoneStopsTheGameAndItsDialogAcceptsOrDeclines) {
    GameObject& dialog = scene().CreateGameObject("OfferDialog");
    dialog.SetActive(false);
    // The zone stands 200 m away, so the bus touches it only through the direct call, even after
    // the zone is switched on again.
    auto& offer = zone<game::GameFailedScript2>("OfferZone", {0, 0, 200});
    offer.dia = &dialog;
    // The reset component gets the same dialog and zone, because its call() has to close the one
    // and deal with the other once the player has answered.
    reset->dia = &dialog;
    reset->collide = &offer.gameObject();
    const struct {
        const char* answer;
        bool resets;
    } cases[] = {{"no", false}, {"yes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Without this, last("reset") could return an event from an earlier row.
        eng().events().clearRecorded();
        offer.OnTriggerEnter(player());
        EXPECT_FLOAT_EQ(eng().time().timeScale, 0.0f);
        EXPECT_TRUE(dialog.activeSelf());
        // The answer must set the time scale back to 1 before advance() runs, as a reset needs
        // game time to pass.
        reset->call(c.answer);
        EXPECT_FLOAT_EQ(eng().time().timeScale, 1.0f);
        EXPECT_FALSE(dialog.activeSelf());
        advance(1);
        const auto* r = last("reset");
        EXPECT_EQ(r != nullptr, c.resets);
        if (r) {
            EXPECT_EQ((*r)["reason"], "offer");
        }
        EXPECT_EQ(offer.gameObject().activeSelf(), c.resets)
            << "declined: the zone is out of the way; after a reset it is back";
        // Holds for both answers: declining makes no request, and accepting has finished its own
        // by now.
        EXPECT_FALSE(runState(eng()).video);
        // Declining leaves the zone switched off, so it is turned on again for the next row.
        offer.gameObject().SetActive(true);
    }
}

}  // namespace
