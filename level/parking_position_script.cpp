#include "level/parking_position_script.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/stop_roll.h"
#include "level/stop_steps.h"
#include "rules/cash_step.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "vehicle/path_mover.h"

namespace game {

namespace steps = stop_steps;

void ParkingPositionScript::Describe(engine::TypeInfo& t) {
    t.op("DoorOpenButtonClicked", &ParkingPositionScript::DoorOpenButtonClicked)
        .op("DoorOpenButtonClicked2", &ParkingPositionScript::DoorOpenButtonClicked2)
        .op("DriveBusAgain", &ParkingPositionScript::DriveBusAgain)
        .op("pluspoint", &ParkingPositionScript::pluspoint);
}

void ParkingPositionScript::Awake() {
    scene().service<StopRoll>().stops.push_back(this);
}

void ParkingPositionScript::OnEnable() {
    if (activated_) return;
    activated_ = true;
    runState(engine()).PassengerCount = 0;
    isPassengerIsInTheBus = isInParkingPosition = isReadyTostartParking = false;
}

void ParkingPositionScript::OnDisable() {
    // A stop that goes (removed after its release) while the bus stands in it takes its
    // gauge along: no exit will come to hide it.
    if (inside_.empty()) return;
    inside_.clear();
    isInParkingPosition = false;
    steps::hideGauge(parkingImage);
}

void ParkingPositionScript::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    inside_.insert(&other);
    isInParkingPosition = true;
    if (parkingImage) parkingImage->gameObject().SetActive(true);
    engine::logInfo("stop", "EnterTrue");
}

void ParkingPositionScript::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    inside_.erase(&other);
    // A bus of several colliders is inside while any of them is.
    if (!inside_.empty()) return;
    isInParkingPosition = false;
    steps::hideGauge(parkingImage);
    engine::logInfo("stop", "exitFalse");
}

void ParkingPositionScript::Update() {
    if (isInParkingPosition && parkingImage && parkingImage->fillAmount < 1.0f &&
        !isReadyTostartParking) {
        parkingImage->setFillAmount(parkingImage->fillAmount + 0.5f * time().deltaTime);
    } else if (isInParkingPosition && !isReadyTostartParking) {
        ActivateParking();
    }
    // The shared count is the boarding stop's: the stops still waiting for the bus do not
    // close doors they never opened.
    if (runState(engine()).PassengerCount == 3 && !isPassengerIsInTheBus && doorsOpened_)
        closegateanim();
}

ParkingPositionScript* ParkingPositionScript::awaitingDoors(engine::Scene& scene) {
    ParkingPositionScript* found = nullptr;
    for (ParkingPositionScript* stop : scene.FindObjectsOfType<ParkingPositionScript>()) {
        if (!stop->parked() || stop->doorsOpened()) continue;
        if (stop->inParkingArea()) return stop;
        if (!found) found = stop;
    }
    return found;
}

void ParkingPositionScript::ActivateParking() {
    // The gauge stays full while the bus is held: the stop is done, the doors are next.
    steps::gaugeDone(parkingImage, "DOORS");
    isReadyTostartParking = true;
    steps::snapAndFreeze(transform(), Buses);
    steps::setActive(MainCamera, false);
    steps::setActive(ParkingCamera, true);
    steps::setActive(OpenGateButton, true);
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
    engine().emit("stop_parked", {{"stop", gameObject().name()}, {"final", false}});
}

void ParkingPositionScript::DoorOpenButtonClicked() {
    openDoors(true);
}

void ParkingPositionScript::DoorOpenButtonClicked2() {
    openDoors(false);
}

void ParkingPositionScript::openDoors(bool firstGroup) {
    // The door button and the door shortcut share one door: whichever comes first sends its
    // group, so a stop never sends six passengers.
    if (doorsOpened_) return;
    doorsOpened_ = true;
    // From here on the shared count is this stop's passengers: with every stop open, another
    // stop's boarding may have left it at 3.
    runState(engine()).PassengerCount = 0;
    runState(engine()).passngr = firstGroup;
    steps::setDoors(busanim, true, false);
    engine::Transform* group = transform().Find(firstGroup ? "Characters" : "Characters1");
    engine::logInfo("stop", "vv");
    if (group) {
        const int first = firstGroup ? 0 : 3;
        for (int i = first; i < first + 3 && i < group->childCount(); ++i)
            if (auto* mover = group->GetChild(i)->gameObject().GetComponent<engine::PathMover>())
                mover->setEnabled(true);
        for (int i = first; i < first + 3 && i < group->childCount(); ++i)
            if (auto* a = group->GetChild(i)->gameObject().GetComponent<engine::Animator>())
                a->SetBool("walk", true);
    }
    steps::setActive(OpenGateButton, false);
    steps::gaugeDone(parkingImage, "BOARDING");
}

void ParkingPositionScript::closegateanim() {
    steps::setDoors(busanim, false, true);
    isPassengerIsInTheBus = true;
    Invoke("DriveBusAgain", 3.0f);
}

void ParkingPositionScript::DriveBusAgain() {
    steps::setActive(MainCamera, true);
    steps::setActive(ParkingCamera, false);
    steps::release(Buses);
    steps::showFace(smilys, 4);
    released_ = true;
    // Let go: the gauge goes, though the bus still stands in the area (the stop never fills
    // again, and removing itself later finds no gauge to hide).
    inside_.clear();
    isInParkingPosition = false;
    steps::hideGauge(parkingImage);
    engine().emit("bus_released", {{"stop", gameObject().name()}});
    AddCash(100);
    steps::setActive(PlusPoint, true);
    if (pluspointText) pluspointText->text = steps::rewardMessage(100);
    Invoke("pluspoint", 3.0f);
    engine::GameObject* next[] = {bus1FinalPosition, bus2FinalPosition, bus3FinalPosition,
                                  bus4FinalPosition, bus5FinalPosition};
    const int bus = engine().store().getInt(keys::kSelectedBus, 1);
    if (bus >= 1 && bus <= 5) steps::setActive(next[bus - 1], true);
}

void ParkingPositionScript::pluspoint() {
    steps::setActive(PlusPoint, false);
    scene().Destroy(gameObject());
}

void ParkingPositionScript::AddCash(int cashWin) {
    addCashStep(engine(), xpText, cashWin, "stop");
}

}  // namespace game
