/*
 * Turns each passenger's arrival at the trigger into one step of the shared PassengerCount, which
 * ParkingPositionScript::Update polls to shut its doors at 3.
 */
#include "level/passenger_end_position.h"

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/physics/collider.h"
#include "rules/run_state.h"

namespace game {

void PassengerEndPosition::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& passenger = other.gameObject();
    if (!passenger.CompareTag("passengers")) return;
    RunState& rs = runState(engine());
    const int count = ++rs.PassengerCount;
    passenger.SetActive(false);
    CharacterParent1 = scene().Find("Sitting1");
    CharacterParent2 = scene().Find("Sitting2");
    engine().emit("passenger_boarded", {{"count", count}});
    // openDoors chose the group and zeroed the count, so the second arrival makes count 2 and
    // shows child 1.
    engine::GameObject* seats = rs.passngr ? CharacterParent1 : CharacterParent2;
    if (seats && count >= 1 && count <= 3 && count - 1 < seats->transform().childCount())
        seats->transform().GetChild(count - 1)->gameObject().SetActive(true);
}

}  // namespace game
