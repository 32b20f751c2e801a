#pragma once
// The roll of a scene's stops, written by the stops themselves when they wake, so that whoever
// looks for the next stop (the route arrow) reads a handful of handles instead of casting
// every component of the scene.

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene.h"

namespace game {

class FinalPositionScript;
class ParkingPositionScript;

class StopRoll final : public engine::SceneService {
public:
    explicit StopRoll(engine::Scene&) {}

    /// In the order the stops woke; a destroyed stop's handle reads null.
    std::vector<engine::Handle<ParkingPositionScript>> stops;
    std::vector<engine::Handle<FinalPositionScript>> finalStops;
};

}  // namespace game
