// Bus stops as the level builds and wires them, on flat ground with the real bus: the gauge,
// the snap, boarding through the door button or the door key's shortcut, the release with its
// reward, the next-stop links, and the final stop's two-of-three release.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/event_log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/final_position_script.h"
#include "level/parking_position_script.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "scenes/bus_prefab.h"
#include "scenes/stop_wiring.h"
#include "tests/support/stop_fixture.h"
#include "vehicle/path_mover.h"
#include "vehicle/vehicle_controller.h"
#include "world/setting_script.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;

using testing_support::flatLayout;
using testing_support::Stops;

TEST_F(Stops, PassingThroughInUnderTwoSecondsFillsTheGaugePartlyAndParksNothing) {
    putBus(1.8f, 80);
    advance(1.2);
    EXPECT_TRUE(gauge().gameObject().activeSelf());
    EXPECT_NEAR(gauge().fillAmount, 0.6f, 0.05f);
    putBus(0, 40);
    step(2);
    EXPECT_FALSE(gauge().gameObject().activeSelf());
    EXPECT_EQ(gauge().fillAmount, 0.0f);
    advance(3.0);
    EXPECT_FALSE(stop("Stop A").GetComponent<ParkingPositionScript>()->parked());
    EXPECT_EQ(count("stop_parked"), 0);
    EXPECT_FALSE(bus().GetComponent<engine::RigidBody>()->isKinematic());
}

TEST_F(Stops, AHaltedBusIsParkedBoardsThroughTheDoorButtonAndIsReleasedWithItsReward) {
    store().setInt(keys::kUserCash, 40);
    GameObject& a = stop("Stop A");
    auto& script = *a.GetComponent<ParkingPositionScript>();
    putBus(2.6f, 77, 8);
    const float height = bus().transform().position().y;
    advance(2.1);

    // Parked: on the stop's x and z at its own height, turned square, held; the stop's view.
    ASSERT_TRUE(script.parked());
    const Vec3 p = bus().transform().position();
    EXPECT_NEAR(p.x, a.transform().position().x, 1e-3f);
    EXPECT_NEAR(p.z, a.transform().position().z, 1e-3f);
    EXPECT_NEAR(p.y, height, 0.02f);
    EXPECT_NEAR(bus().transform().forward().x, 0.0f, 1e-3f);
    EXPECT_TRUE(bus().GetComponent<engine::RigidBody>()->isKinematic());
    EXPECT_EQ(find("Main Camera"), nullptr) << "the driving camera is off";
    EXPECT_TRUE(a.transform().Find("ParkingCamera")->gameObject().activeSelf());
    EXPECT_FALSE(a.transform().GetChild(0)->gameObject().activeSelf()) << "marker hidden";
    // The gauge reads done while the bus is held, not empty again as if nothing were done.
    auto caption = [&] {
        return gauge().transform().Find("Caption")->gameObject().GetComponent<engine::Text>()->text;
    };
    EXPECT_TRUE(gauge().gameObject().activeSelf());
    EXPECT_EQ(gauge().fillAmount, 1.0f);
    EXPECT_EQ(caption(), "DOORS");
    GameObject* door = &hud("OpenGateButton");
    EXPECT_TRUE(door->activeSelf());
    EXPECT_EQ(count("stop_parked"), 1);

    // Under the pause dialog the door key opens nothing.
    runState(eng()).isGamePaused = true;
    press(engine::Key::G);
    step();
    release(engine::Key::G);
    step();
    EXPECT_TRUE(door->activeSelf()) << "paused: the doors stay shut";
    runState(eng()).isGamePaused = false;

    // A tap on the door button: the first group walks aboard.
    door->GetComponent<engine::Button>()->press();
    step();
    EXPECT_FALSE(door->activeSelf());
    EXPECT_TRUE(runState(eng()).passngr);
    EXPECT_EQ(gauge().fillAmount, 1.0f);
    EXPECT_EQ(caption(), "BOARDING");
    auto* front = buses_[0].frontDoor->GetComponent<engine::Animator>();
    EXPECT_TRUE(front->GetBool("open"));
    ASSERT_TRUE(runUntil([&] { return runState(eng()).PassengerCount == 3; }, 20));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(seat("Sitting1", i).activeSelf()) << i;
        EXPECT_FALSE(seat("Sitting2", i).activeSelf()) << i;
    }
    step();
    EXPECT_TRUE(front->GetBool("close"));
    EXPECT_FALSE(front->GetBool("open"));
    EXPECT_EQ(count("passenger_boarded"), 3);

    // Released 3 s after the third: free again, +100, the message, the next stop switched on.
    advance(2.9);
    EXPECT_TRUE(bus().GetComponent<engine::RigidBody>()->isKinematic());
    EXPECT_TRUE(gauge().gameObject().activeSelf());
    advance(0.15);
    EXPECT_FALSE(bus().GetComponent<engine::RigidBody>()->isKinematic());
    // Let go while still in the area: the gauge goes, ready to fill at the next stop.
    EXPECT_FALSE(gauge().gameObject().activeSelf());
    EXPECT_EQ(gauge().fillAmount, 0.0f);
    EXPECT_EQ(caption(), "HOLD STILL");
    advance(0.5);
    EXPECT_FALSE(gauge().gameObject().activeSelf()) << "the let-go stop never fills again";
    EXPECT_EQ(store().getInt(keys::kUserCash, 0), 140);
    EXPECT_EQ(cash_->text, "140");
    EXPECT_TRUE(hud("PlusPoint").activeSelf());
    EXPECT_EQ(hud("PlusPoint/PlusPointText").GetComponent<engine::Text>()->text,
              "You Done Nice Job  100");
    EXPECT_NE(find("Main Camera"), nullptr);
    EXPECT_TRUE(stop("Stop B").activeSelf());
    EXPECT_TRUE(hud("Smily4").activeSelf());
    EXPECT_EQ(count("bus_released"), 1);

    // 3 s later the message goes and the stop removes itself.
    advance(3.1);
    EXPECT_FALSE(hud("PlusPoint").activeSelf());
    EXPECT_EQ(level_->transform().Find("PerBus/Bus1/Stop A"), nullptr);
}

// A driver who keeps the accelerator down while the passengers board drives off gently when the
// bus is let go: the frozen bus's wheels do not wind up meanwhile.
TEST_F(Stops, HoldingTheAcceleratorWhileParkedDoesNotLaunchTheBusOnRelease) {
    auto& script = *stop("Stop A").GetComponent<ParkingPositionScript>();
    engine::VehicleController& vehicle = *buses_[0].vehicle;
    bus().GetComponent<engine::RigidBody>()->setConstraints(engine::kConstraintsNone);
    putBus(1.8f, 80);
    vehicle.setInputs(0, 0, 1, 1);
    advance(2.1);
    ASSERT_TRUE(script.parked());
    hud("OpenGateButton").GetComponent<engine::Button>()->press();
    const float parkedHeight = bus().transform().position().y;
    vehicle.setInputs(0, 1, 0, 0);
    ASSERT_TRUE(runUntil([&] { return script.released(); }, 20));
    float highest = parkedHeight;
    for (int i = 0; i < 60; ++i) {
        step();
        highest = std::max(highest, bus().transform().position().y);
    }
    EXPECT_LT(highest - parkedHeight, 0.3f);
    EXPECT_LT(vehicle.forwardSpeed(), 3.6f) << "one second of full throttle from a standstill";
    EXPECT_GT(bus().transform().up().y, 0.98f);
}

TEST_F(Stops, TheShortcutOpensOnlyAParkedStopAndTheButtonAfterItSendsNoMore) {
    auto& script = *stop("Stop A").GetComponent<ParkingPositionScript>();
    auto& setting = *scene().FindObjectOfType<SettingScript>();
    setting.DoorOpenClick();  // the in-level door shortcut, with no stop parked
    EXPECT_FALSE(script.doorsOpened()) << "no stop is parked: the shortcut does nothing";
    putBus(1.8f, 80);
    advance(2.1);
    ASSERT_TRUE(script.parked());
    setting.DoorOpenClick();
    EXPECT_TRUE(script.doorsOpened());
    EXPECT_FALSE(runState(eng()).passngr);
    // The door button's operation after it finds the doors open and sends no one more.
    script.DoorOpenButtonClicked();
    ASSERT_TRUE(runUntil([&] { return script.boarded(); }, 20));
    advance(2.0);
    EXPECT_EQ(runState(eng()).PassengerCount, 3);
    EXPECT_EQ(count("passenger_boarded"), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(seat("Sitting2", i).activeSelf()) << i;
        EXPECT_FALSE(seat("Sitting1", i).activeSelf()) << i;
    }
    auto* group1 = stop("Stop A").transform().Find("Characters");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(
            group1->GetChild(i)->gameObject().GetComponent<engine::PathMover>()->enabled());
}

// The door key goes through the level's door shortcut: the stop's second group walks aboard
// and takes the second row, where the tap sent the first group to the first row.
TEST_F(Stops, TheDoorKeySendsTheSecondGroupToTheSecondRow) {
    auto& script = *stop("Stop A").GetComponent<ParkingPositionScript>();
    press(engine::Key::G);
    step();
    release(engine::Key::G);
    EXPECT_FALSE(script.doorsOpened()) << "the key does nothing until the door button shows";
    putBus(1.8f, 80);
    advance(2.1);
    ASSERT_TRUE(script.parked());
    press(engine::Key::G);
    step();
    release(engine::Key::G);
    EXPECT_TRUE(script.doorsOpened());
    EXPECT_FALSE(hud("OpenGateButton").activeSelf());
    EXPECT_FALSE(runState(eng()).passngr);
    auto* group2 = stop("Stop A").transform().Find("Characters1");
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(group2->GetChild(i)->gameObject().GetComponent<engine::PathMover>()->enabled())
            << i;
    ASSERT_TRUE(runUntil([&] { return runState(eng()).PassengerCount == 3; }, 20));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(seat("Sitting2", i).activeSelf()) << i;
        EXPECT_FALSE(seat("Sitting1", i).activeSelf()) << i;
    }
}

TEST_F(Stops, TheFinalStopLetsTwoOfThreeOffReleasesTheBusAndRemovesItself) {
    stop("Stop A").SetActive(false);
    GameObject& terminus = stop("FinalStop");
    terminus.SetActive(true);
    // Passengers who came aboard by either door path sit in both rows.
    for (int i = 0; i < 3; ++i) seat("Sitting1", i).SetActive(true);
    for (int i = 0; i < 3; ++i) seat("Sitting2", i).SetActive(true);
    auto& script = *terminus.GetComponent<FinalPositionScript>();
    putBus(1.8f, 240);
    advance(2.1);
    ASSERT_TRUE(script.parked());
    EXPECT_TRUE(buses_[0].frontDoor->GetComponent<engine::Animator>()->GetBool("open"));
    EXPECT_TRUE(gauge().gameObject().activeSelf());
    EXPECT_EQ(gauge().fillAmount, 1.0f) << "done while the passengers get off";
    GameObject& group = terminus.transform().Find("Characters")->gameObject();
    EXPECT_FALSE(group.activeSelf());

    // 1.5 s later the seats empty and three figures step off.
    advance(1.55);
    EXPECT_TRUE(group.activeSelf());
    for (const char* row : {"Sitting1", "Sitting2"})
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(seat(row, i).activeSelf()) << row << i;
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(group.transform()
                        .GetChild(i)
                        ->gameObject()
                        .GetComponent<engine::PathMover>()
                        ->enabled());

    // The second arrival releases the bus that frame, with the reward and the warehouse.
    ASSERT_TRUE(runUntil([&] { return runState(eng()).finalPassengerCount >= 2; }, 30));
    EXPECT_TRUE(script.released());
    EXPECT_FALSE(bus().GetComponent<engine::RigidBody>()->isKinematic());
    EXPECT_FALSE(gauge().gameObject().activeSelf());
    EXPECT_EQ(store().getInt(keys::kUserCash, 0), 100);
    EXPECT_TRUE(stop("warehouse").activeSelf());
    EXPECT_EQ(find("Main Camera"), nullptr) << "the stop's view stays until it goes";
    bool paid = false;
    for (auto& e : eng().events().recorded())
        paid = paid || (e["event"] == "cash" && e["reason"] == "final_stop" && e["total"] == 100);
    EXPECT_TRUE(paid);

    advance(1.1);
    EXPECT_NE(find("Main Camera"), nullptr);
    EXPECT_EQ(level_->transform().Find("PerBus/Bus1/FinalStop"), nullptr);
    EXPECT_EQ(count("level_complete"), 0) << "only the finish zone completes the level";
}

// Free drive: every stop waits at once and is served in any order, each once with its own
// passengers and reward. The bus parks at Stop A but is put away from it with the doors shut
// (as a reset would), serves Stop B, comes back to serve Stop A, then the terminus.
TEST_F(Stops, WithEveryStopOpenEachIsServedInAnyOrderOnceWithItsOwnPassengers) {
    openEveryStop(*level_);
    store().setInt(keys::kUserCash, 0);
    auto& a = *stop("Stop A").GetComponent<ParkingPositionScript>();
    auto& b = *stop("Stop B").GetComponent<ParkingPositionScript>();
    auto& terminus = *stop("FinalStop").GetComponent<FinalPositionScript>();
    for (const char* name : {"Stop A", "Stop B", "FinalStop"})
        EXPECT_TRUE(stop(name).activeInHierarchy()) << name;
    EXPECT_FALSE(stop("warehouse").activeSelf()) << "the warehouse waits for the terminus";
    auto& door = *hud("OpenGateButton").GetComponent<engine::Button>();
    auto boardedAt = [&](const char* name) {
        int n = 0;
        for (auto& e : eng().events().recorded())
            n += e["event"] == "bus_released" && e["stop"] == name;
        return n;
    };

    // Stop A first gets a parked bus whose doors stay shut: the bus is put away from it.
    putBus(1.8f, 80);
    advance(2.1);
    ASSERT_TRUE(a.parked());
    EXPECT_TRUE(door.gameObject().activeSelf());
    putBus(1.8f, 160);
    advance(2.1);
    ASSERT_TRUE(b.parked());
    // The press opens the stop the bus stands in, not the one it left.
    door.press();
    EXPECT_TRUE(b.doorsOpened());
    EXPECT_FALSE(a.doorsOpened());
    ASSERT_TRUE(runUntil([&] { return b.released(); }, 20));
    EXPECT_EQ(store().getInt(keys::kUserCash, 0), 100);
    EXPECT_EQ(cash_->text, "100");
    EXPECT_FALSE(a.boarded()) << "B's three passengers close no other stop's doors";
    EXPECT_FALSE(terminus.parked());
    advance(3.1);
    EXPECT_EQ(level_->transform().Find("PerBus/Bus1/Stop B"), nullptr) << "served, gone";
    EXPECT_FALSE(gauge().gameObject().activeSelf()) << "the removed stop takes its gauge along";

    // Back at Stop A: its doors open by the shortcut, its own three board, its own reward.
    putBus(1.8f, 80);
    step(2);
    scene().FindObjectOfType<SettingScript>()->DoorOpenClick();
    EXPECT_TRUE(a.doorsOpened());
    ASSERT_TRUE(runUntil([&] { return a.released(); }, 20));
    EXPECT_EQ(store().getInt(keys::kUserCash, 0), 200);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(seat("Sitting2", i).activeSelf()) << i;
    advance(3.1);
    EXPECT_EQ(level_->transform().Find("PerBus/Bus1/Stop A"), nullptr);

    // The terminus still waits; it lets them off as ever.
    putBus(1.8f, 240);
    advance(2.1);
    ASSERT_TRUE(terminus.parked());
    ASSERT_TRUE(runUntil([&] { return terminus.released(); }, 30));
    EXPECT_EQ(store().getInt(keys::kUserCash, 0), 300);
    EXPECT_TRUE(stop("warehouse").activeSelf());
    advance(5);
    EXPECT_EQ(boardedAt("Stop A"), 1);
    EXPECT_EQ(boardedAt("Stop B"), 1);
    EXPECT_EQ(boardedAt("FinalStop"), 1);
    EXPECT_EQ(count("passenger_boarded"), 6);
    EXPECT_EQ(store().getInt(keys::kUserCash, 0), 300) << "no stop is paid twice";
}

// The same road over hills: the bays slope with it.
class StopsOnAHill : public Stops {
protected:
    LevelLayout makeLayout() override {
        LevelLayout L = flatLayout();
        L.terrain.hillHeightM = 14;
        L.terrain.hillWavelengthM = 160;
        L.road.maxGradePct = 14;
        return L;
    }
    // The level's own ground levels the road at every stop; ground made without the stops
    // keeps the bays on the slope, as hand-made ground may.
    game::TerrainData makeTerrain(const LevelLayout& L) override {
        LevelLayout withoutStops = L;
        withoutStops.buses.clear();
        return game::generateLevelTerrain(withoutStops);
    }
    float heightAboveRoad() {
        auto& physics = scene().service<engine::PhysicsWorld>();
        engine::RaycastHit hit;
        const Vec3 p = bus().transform().position();
        EXPECT_TRUE(physics.raycast(p + Vec3(0, 3, 0), {0, -1, 0}, 8, hit,
                                    bus().GetComponent<engine::RigidBody>()));
        return p.y - hit.point.y;
    }
};

TEST_F(StopsOnAHill, ABusParkedShortOfTheMiddleIsMovedUpTheSlopeWithTheRoad) {
    GameObject& a = stop("Stop A");
    const float rise = terrain_->surfaceHeightAt(1.8f, 80) - terrain_->surfaceHeightAt(1.8f, 74);
    ASSERT_GT(std::fabs(rise), 0.2f) << "the bay must slope for this case";
    auto& script = *a.GetComponent<ParkingPositionScript>();
    bus().GetComponent<engine::RigidBody>()->setConstraints(engine::kConstraintsNone);
    buses_[0].vehicle->setInputs(0, 0, 1, 1);
    putBus(1.8f, 74);
    advance(1.0);  // settles on its springs
    const float before = heightAboveRoad();
    advance(1.2);
    ASSERT_TRUE(script.parked());
    EXPECT_NEAR(heightAboveRoad(), before, 0.05f);
    hud("OpenGateButton").GetComponent<engine::Button>()->press();
    ASSERT_TRUE(runUntil([&] { return script.released(); }, 20));
    const float parked = bus().transform().position().y;
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        most = std::max(most, std::fabs(bus().transform().position().y - parked));
    }
    EXPECT_LT(most, 0.3f) << "let go, it stays on its wheels";
    EXPECT_GT(bus().transform().up().y, 0.95f);
}

// The link switched on after a stop follows the stored bus choice; other choices switch on none.
TEST_F(Stops, TheNextStopFollowsTheStoredBusChoice) {
    for (int choice = 0; choice <= 6; ++choice) {
        SCOPED_TRACE(choice);
        GameObject& host = scene().CreateGameObject("Stop");
        host.SetActive(false);
        auto& script = host.AddComponent<ParkingPositionScript>();
        std::vector<GameObject*> next;
        for (int b = 0; b < 5; ++b) {
            next.push_back(&scene().CreateGameObject("Next" + std::to_string(b + 1)));
            next.back()->SetActive(false);
        }
        script.bus1FinalPosition = next[0], script.bus2FinalPosition = next[1];
        script.bus3FinalPosition = next[2], script.bus4FinalPosition = next[3];
        script.bus5FinalPosition = next[4];
        host.SetActive(true);
        store().setInt(keys::kSelectedBus, choice);
        script.call("DriveBusAgain");
        for (int b = 0; b < 5; ++b) EXPECT_EQ(next[size_t(b)]->activeSelf(), b + 1 == choice) << b;
        scene().Destroy(host);
        step();
    }
}

// A bus of several colliders stays in the area until the last of them has left it.
TEST_F(Stops, ABusOfSeveralCollidersIsInsideWhileAnyOfThemIs) {
    auto& script = *stop("Stop A").GetComponent<ParkingPositionScript>();
    GameObject& front = scene().CreateGameObject("Front");
    GameObject& rear = scene().CreateGameObject("Rear");
    front.setTag("Player");
    rear.setTag("Player");
    front.SetActive(false);  // out of the physics world: only the calls below reach the stop
    rear.SetActive(false);
    auto& fc = front.AddComponent<engine::BoxCollider>();
    auto& rc = rear.AddComponent<engine::BoxCollider>();
    script.OnTriggerEnter(fc);
    script.OnTriggerEnter(rc);
    script.OnTriggerExit(fc);
    EXPECT_TRUE(script.inParkingArea());
    EXPECT_TRUE(gauge().gameObject().activeSelf());
    script.OnTriggerExit(rc);
    EXPECT_FALSE(script.inParkingArea());
    EXPECT_FALSE(gauge().gameObject().activeSelf());
}

}  // namespace
}  // namespace game
