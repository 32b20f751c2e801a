/*
 * Scales the turn by the frame's time, making it independent of frame rate.
 */
#include "flow/bus_rotation.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace game {

void BusRotation::Update() {
    transform().rotate({float(speed) * time().deltaTime, 0, 0});
}

}  // namespace game
