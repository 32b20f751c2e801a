#pragma once
// The five buses the player can drive: each is the physics rig of its own tuning dressed with
// the low-poly body, lamps, doors, mirror, exhaust and sounds. The bus stands frozen (every
// movement constraint set) until the drive controls start its engine; mirror, brake lights and
// siren start hidden, the start-engine, engine, horn and indicator sounds switched off.

#include <string>
#include <vector>

#include "engine/core/handle.h"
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
    engine::Handle<engine::GameObject> root;  ///< "Bus<N>", tagged "Bus", rigid body here
    engine::Handle<engine::VehicleController> vehicle;
    engine::Handle<engine::GameObject> model;   ///< the visual body, "Model"
    engine::Handle<engine::GameObject> mirror;  ///< rear-view mirror, hidden at start
    engine::Handle<engine::GameObject> driver;  ///< the figure at the wheel
    std::vector<engine::Handle<engine::GameObject>> brakeLights;  ///< hidden at start
    engine::Handle<engine::AudioSource> startEngineSound;  ///< switched off at start; on = it plays
    engine::Handle<engine::AudioSource> engineSound;  ///< engine loop, run by engineSoundDriver
    engine::Handle<BusEngineSound> engineSoundDriver;
    engine::Handle<engine::GameObject> frontDoor;  ///< hinge pivot (prefabs::setDoorOpen)
    engine::Handle<engine::GameObject> backDoor;
    engine::Handle<engine::GameObject> headlights;       ///< "Headlight"
    engine::Handle<engine::GameObject> leftIndicator;    ///< "Left-Ind"
    engine::Handle<engine::GameObject> rightIndicator;   ///< "right-ind"
    engine::Handle<engine::AudioSource> horn;            ///< loops while switched on
    engine::Handle<engine::AudioSource> indicatorSound;  ///< ticking, loops while switched on
    engine::Handle<engine::GameObject> siren;            ///< lamps and sound, hidden at start
    engine::Handle<engine::AudioSource> sirenSound;
    engine::Handle<engine::ParticleSystem> exhaust;
    engine::Handle<engine::VehicleViewConfig> viewConfig;
    engine::Handle<engine::VehicleDamage> damage;
};

/// Builds the bus of `model` at the origin facing +Z, its wheels on the ground.
BusParts buildGameplayBus(engine::Scene& scene, const BusModel& model);

}  // namespace game
