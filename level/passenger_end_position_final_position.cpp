/*
 * Counts arriving passengers in finalPassengerCount, kept apart from the PassengerCount that the
 * stops on the way use for boarding.
 */
#include "level/passenger_end_position_final_position.h"

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/physics/collider.h"
#include "rules/run_state.h"

namespace game {

void PassengerEndPositionFinalPosition::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& passenger = other.gameObject();
    if (!passenger.CompareTag("passengers")) return;
    // Counted before the event goes out, so the first arrival reports 1.
    const int count = ++runState(engine()).finalPassengerCount;
    passenger.SetActive(false);
    engine().emit("passenger_alighted", {{"count", count}});
}

}  // namespace game
