/*
 * Runs the stop as a one-way sequence held in flags. Player colliders in the trigger let Update
 * fill the gauge, a full gauge parks and freezes the bus, and a delayed operation opens the doors
 * and starts the passengers walking. Once finalPassengerCount in the shared run state reads 2,
 * Update releases the bus, and a last delayed operation restores the driving camera and destroys
 * the stop. The parked and released flags stay set once raised, so neither step repeats.
 */
#include "level/final_position_script.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/stop_roll.h"
#include "level/stop_steps.h"
#include "rules/cash_step.h"
#include "rules/run_state.h"
#include "vehicle/path_mover.h"

namespace game {

namespace steps = stop_steps;

void FinalPositionScript::Describe(engine::TypeInfo& t) {
    t.op("DoorOpenButtonClicked", &FinalPositionScript::DoorOpenButtonClicked)
        .op("pluspoint", &FinalPositionScript::pluspoint);
}

void FinalPositionScript::Awake() {
    scene().service<StopRoll>().finalStops.push_back(this);
}

void FinalPositionScript::OnEnable() {
    // A stop switched off and on again keeps its progress; a second reset would lose the
    // passengers already counted and make a parked bus park again.
    if (activated_) return;
    activated_ = true;
    runState(engine()).finalPassengerCount = 0;
    isPassengerIsInTheBus = isInParkingPosition = isReadyTostartParking = false;
}

void FinalPositionScript::OnDisable() {
    // A stop that goes (removed after its release) while the bus stands in it takes its
    // gauge along: no exit will come to hide it.
    if (inside_.empty()) return;
    inside_.clear();
    isInParkingPosition = false;
    steps::hideGauge(parkingImage);
}

void FinalPositionScript::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // A set of pointers, so a collider reported twice still counts once and one exit removes it.
    inside_.insert(&other);
    isInParkingPosition = true;
    if (parkingImage) parkingImage->gameObject().SetActive(true);
}

void FinalPositionScript::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    inside_.erase(&other);
    if (!inside_.empty()) return;  // a bus of several colliders is inside while any of them is
    isInParkingPosition = false;
    steps::hideGauge(parkingImage);
}

void FinalPositionScript::Update() {
    // At 0.5 per second an empty gauge fills in 2 s, and one left at 0.25 needs another 1.5 s.
    // Parking follows on the next update after it is full; without a gauge image the bus parks on
    // the first update inside.
    if (isInParkingPosition && parkingImage && parkingImage->fillAmount < 1.0f &&
        !isReadyTostartParking) {
        parkingImage->setFillAmount(parkingImage->fillAmount + 0.5f * time().deltaTime);
    } else if (isInParkingPosition && !isReadyTostartParking) {
        ActivateParking();
    }
    if (runState(engine()).finalPassengerCount == 2 && !isPassengerIsInTheBus) DriveBusAgain();
}

void FinalPositionScript::ActivateParking() {
    steps::setDoors(busanim, true, false);
    // The gauge stays full while the bus is held: the stop is done, the passengers get off.
    steps::gaugeDone(parkingImage, "DOORS");
    isReadyTostartParking = true;
    steps::snapAndFreeze(transform(), Buses);
    steps::setActive(MainCamera, false);
    steps::setActive(ParkingCamera, true);
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
    engine().emit("stop_parked", {{"stop", gameObject().name()}, {"final", true}});
    Invoke("DoorOpenButtonClicked", 1.5f);
}

void FinalPositionScript::DoorOpenButtonClicked() {
    // The operation is public as well as scheduled, so whichever call comes first does the work
    // and later ones return here.
    if (doorsOpened_) return;
    doorsOpened_ = true;
    steps::setDoors(busanim, true, true);
    steps::setActive(Characters, true);
    // Whichever door the passengers took on the way, the first row's or the second's, they
    // all get off here.
    for (const char* row : {"Sitting2", "Sitting1"})
        if (engine::GameObject* seats = scene().Find(row))
            for (int i = 0; i < 3 && i < seats->transform().childCount(); ++i)
                seats->transform().GetChild(i)->gameObject().SetActive(false);
    if (engine::Transform* group = transform().Find("Characters")) {
        // Children 3 to 5 of the group are the ones set walking; a group of five has only 3 and 4
        // started, and one of three or fewer has none.
        for (int i = 3; i < 6 && i < group->childCount(); ++i)
            if (auto* mover = group->GetChild(i)->gameObject().GetComponent<engine::PathMover>())
                mover->setEnabled(true);
        for (int i = 3; i < 6 && i < group->childCount(); ++i)
            if (auto* a = group->GetChild(i)->gameObject().GetComponent<engine::Animator>())
                a->SetBool("walk", true);
    }
}

void FinalPositionScript::DriveBusAgain() {
    steps::setDoors(busanim, false, false);
    isPassengerIsInTheBus = true;
    steps::release(Buses);
    steps::showFace(smilys, 4);
    // With the set emptied here, OnDisable has nothing left to undo unless a player collider
    // enters again before the stop is destroyed.
    inside_.clear();
    isInParkingPosition = false;
    steps::hideGauge(parkingImage);
    engine().emit("bus_released", {{"stop", gameObject().name()}});
    AddCash(100);
    steps::setActive(PlusPoint, true);
    if (pluspointText) pluspointText->text = steps::rewardMessage(100);
    // The stop has to live through this second, since pluspoint is what brings the driving camera
    // back and takes the reward panel down.
    Invoke("pluspoint", 1.0f);
    steps::setActive(warehouse, true);
}

void FinalPositionScript::pluspoint() {
    steps::setActive(ParkingCamera, false);
    steps::setActive(MainCamera, true);
    steps::setActive(PlusPoint, false);
    scene().Destroy(gameObject());
}

void FinalPositionScript::AddCash(int cashWin) {
    addCashStep(engine(), xpText, cashWin, "final_stop");
}

}  // namespace game
