#pragma once
// The bus's engine note: silent until the start-engine sound has been switched on, then the
// engine loop plays with its pitch rising with the driven wheels' speed and the throttle.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
class VehicleController;
}  // namespace engine

namespace game {

class BusEngineSound final : public engine::Component {
public:
    engine::Handle<engine::VehicleController> vehicle;     ///< whose wheels and throttle are heard
    engine::Handle<engine::AudioSource> startEngineSound;  ///< switched on when the engine starts
    engine::Handle<engine::AudioSource> engineSound;       ///< the loop; switched on once running
    float catchDelay = 0.8f;      ///< seconds after the starter until the engine loop is heard
    float idlePitch = 0.8f;       ///< pitch at rest
    float maxPitch = 2.2f;        ///< pitch with the wheels at the bus's top speed
    float throttlePitch = 0.25f;  ///< pitch added at full throttle
    float pitchRate = 4.0f;       ///< per second: how fast the pitch follows, 1/s

    /// The engine loop is running (the start sound was switched on and has caught).
    bool running() const { return running_; }
    /// Pitch the loop is heading for now, from the wheels and the throttle.
    float targetPitch() const;

    void Update() override;

private:
    bool starting_ = false;
    bool running_ = false;
    float sinceStart_ = 0.0f;
};

}  // namespace game
