#pragma once
// Gives a level's trigger volumes their behaviour and each bus its zone and reset components:
// the finish completes the level, each fail zone fails it as its tag says, checkpoints record
// the bus passing, power and camera zones are found by the bus itself.

#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class VehicleCameraRig;
}  // namespace engine

namespace game {

struct BusParts;
struct LevelDialogs;

/// Adds the zone components under the "Zones" child of the level root `level`; offer zones
/// show the offer dialog of `dialogs`.
void attachLevelZones(engine::GameObject& level, const LevelDialogs& dialogs);

/// Adds the power/camera zone follower to the bus's body collider and the checkpoint reset to
/// its root. `offerZone` is hidden while a declined offer stands (the level's first offer
/// zone, or null); `spawn*` is the level's spawn pose, `route` its route for backing off.
void attachBusZones(const BusParts& bus, float driveForceScale, engine::VehicleCameraRig* rig,
                    const LevelDialogs& dialogs, engine::GameObject* offerZone,
                    engine::Vec3 spawnPosition, engine::Quat spawnRotation,
                    const std::vector<engine::Vec3>& route);

}  // namespace game
