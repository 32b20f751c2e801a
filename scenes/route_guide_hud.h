#pragma once
// What shows the way in a level: a compact arrow with the distance under the clock, and a tall
// beacon over the objective, both worked by a RouteGuide.

#include <vector>

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

namespace game {

class RouteGuide;
class VehicleStandardInput;

/// Adds the arrow panel ("RouteGuidePanel": "RouteArrow" and "RouteDistanceText") to the HUD
/// `canvas`, the beacon ("ObjectiveBeacon") to the scene, and the RouteGuide that turns them,
/// for the bus `controls` drive and with `finish` as the last objective.
RouteGuide& buildRouteGuide(engine::Canvas& canvas, VehicleStandardInput& controls,
                            engine::GameObject* finish);

/// Adds the "CheckpointNotice" message ("CHECKPOINT") to the HUD `canvas`, under the arrow,
/// shown for a moment each time one of `gates` (each checkpoint's marker) is passed.
void buildCheckpointNotice(engine::Canvas& canvas, std::vector<engine::GameObject*> gates);

}  // namespace game
