/*
 * Pushes two flags onto a pair of lamps each frame; with neither set, the lamps keep their last
 * state.
 */
#include "cockpit/lights_handler.h"

#include "engine/core/game_object.h"

namespace game {

void LightsHandler::Start() {
    isbreak = false;
    isRace = false;
}

void LightsHandler::Update() {
    auto both = [&](bool on) {
        if (rightLight) rightLight->SetActive(on);
        if (leftLight) leftLight->SetActive(on);
    };
    if (isbreak) both(true);
    if (isRace) both(false);
}

}  // namespace game
