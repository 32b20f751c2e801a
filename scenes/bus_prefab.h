#pragma once
// The five buses the player can drive: each is the physics rig of its own tuning dressed with
// the low-poly body, lamps, doors, mirror, exhaust and sounds. The bus stands frozen (every
// movement constraint set) until the drive controls start its engine; mirror, brake lights and
// siren start hidden, the start-engine, engine, horn and indicator sounds switched off.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "rules/level_layout.h"  // kBusCount
#include "scenes/bus_model.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class Scene;
class VehicleController;
class VehicleDamage;
class VehicleViewConfig;
}  // namespace engine

namespace game {

class BusEngineSound;

struct BusParts {
    engine::GameObject* root = nullptr;  ///< "Bus<N>", tagged "Bus", rigid body here
    engine::VehicleController* vehicle = nullptr;
    engine::GameObject* model = nullptr;              ///< the visual body, "Model"
    engine::GameObject* mirror = nullptr;             ///< rear-view mirror, hidden at start
    engine::GameObject* driver = nullptr;             ///< the figure at the wheel
    std::vector<engine::GameObject*> brakeLights;     ///< hidden at start
    engine::AudioSource* startEngineSound = nullptr;  ///< switched off at start; on = it plays
    engine::AudioSource* engineSound = nullptr;       ///< engine loop, run by engineSoundDriver
    BusEngineSound* engineSoundDriver = nullptr;
    engine::GameObject* frontDoor = nullptr;  ///< hinge pivot (prefab_kit::setDoorOpen)
    engine::GameObject* backDoor = nullptr;
    engine::GameObject* headlights = nullptr;       ///< "Headlight"
    engine::GameObject* leftIndicator = nullptr;    ///< "Left-Ind"
    engine::GameObject* rightIndicator = nullptr;   ///< "right-ind"
    engine::AudioSource* horn = nullptr;            ///< loops while switched on
    engine::AudioSource* indicatorSound = nullptr;  ///< ticking, loops while switched on
    engine::GameObject* siren = nullptr;            ///< lamps and sound, hidden at start
    engine::AudioSource* sirenSound = nullptr;
    engine::ParticleSystem* exhaust = nullptr;
    engine::VehicleViewConfig* viewConfig = nullptr;
    engine::VehicleDamage* damage = nullptr;
};

/// Builds the bus of `model` at the origin facing +Z, its wheels on the ground.
BusParts buildGameplayBus(engine::Scene& scene, const BusModel& model);

}  // namespace game
