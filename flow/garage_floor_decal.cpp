/*
 * Each frame the mark is moved to the bus the garage shows, and its picture is sent to the object
 * only when the name differs from the last one sent.
 */
#include "flow/garage_floor_decal.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "flow/bus_selection_script_new.h"
#include "rules/game_constants.h"

namespace game {

std::string GarageFloorDecal::imageFor(int bus) const {
    if (!garage || !garage->owned(bus)) return "enemy";
    return engine().store().getInt(keys::kSelectedBus, 1) == bus ? "self" : "friend";
}

void GarageFloorDecal::Update() {
    if (!garage) return;
    const int bus = garage->currentBus;
    // Buses count from 1 and spots from 0, so bus 3 stands at spots[2]; a bus without a spot
    // leaves the mark where it was.
    if (bus != at_ && bus >= 1 && bus <= int(spots.size()) && spots[size_t(bus - 1)]) {
        at_ = bus;
        transform().setPositionAndRotation(spots[size_t(bus - 1)]->position(),
                                           spots[size_t(bus - 1)]->rotation());
    }
    const std::string image = imageFor(bus);
    if (image == shown_) return;
    shown_ = image;
    gameObject().SendMessage("SetDecalImage", image);
}

}  // namespace game
