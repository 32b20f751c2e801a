/*
 * Publishes the stored bus speed to the run state as an unsigned display speed and shows its whole
 * part: a stored -4.5 becomes 13.5 and reads 13.
 */
#include "cockpit/speed_meter.h"

#include "cockpit/drive_rules.h"
#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"

namespace game {

void SpeedMeter::Update() {
    const float stored = engine().store().getFloat(keys::kBusSpeed, 0.0f);
    runState(engine()).BusSpeed = displaySpeed(stored);
    if (busSpeedText) busSpeedText->text = speedDigits(runState(engine()).BusSpeed);
}

}  // namespace game
