#pragma once
// The engine's turbo: spins up towards the engine speed scaled to its own range and adds
// torque as it does; at or below its start speed it stops at once.

#include "engine/core/handle.h"

namespace engine {
class AudioSource;
}

namespace game::drivetrain {

class Engine;

class Turbine {
public:
    float rpm = 0.0f;             ///< turbo speed, rpm
    float spinupSpeedMod = 0.5f;  ///< fraction of the gap closed per second of spin-up
    float maxRpm = 100000.0f;     ///< turbo speed at the engine's limit, rpm
    float startRpm = 0.0f;        ///< engine rpm above which the turbo spins
    float powerModifier = 0.3f;   ///< extra torque fraction at full turbo speed
    engine::Handle<engine::AudioSource> sound;  ///< the whine; may be absent

    void Main(const Engine& engine);
};

}  // namespace game::drivetrain
