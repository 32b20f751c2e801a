#pragma once
// The looks of the particle effects (rain, snow, exhaust smoke, dust, sparks), read from
// assets/particles, one file an effect. The engine keeps the set the program installed; until
// one is installed every effect holds the ParticleSettings defaults.

#include <string>

#include "engine/core/engine.h"
#include "engine/core/load_result.h"
#include "engine/core/math.h"
#include "engine/render/particle_system.h"

namespace engine {

/// One effect: where its emitter sits under the object it is made for, and its particles.
struct ParticlePreset {
    Vec3 position{0, 0, 0};  ///< metres, in the parent's space
    Vec3 rotation{0, 0, 0};  ///< Euler degrees; the emitter fires along its forward
    ParticleSettings settings;

    bool operator==(const ParticlePreset&) const = default;
};

/// Every effect the game makes, each read from its own file (`rain.json`, ...).
struct ParticlePresets {
    ParticlePreset rain;        ///< streaks round the camera in a shower
    ParticlePreset snow;        ///< slow flakes round the camera
    ParticlePreset exhaust;     ///< a car's exhaust smoke
    ParticlePreset busExhaust;  ///< a bus's, thinner: a bus idles a lot
    ParticlePreset dust;        ///< thrown up in a crash
    ParticlePreset sparks;      ///< struck in a crash
};

/// The presets in use, installed by the program at start (and by tests that want the shipped
/// looks).
class ParticleLooks final : public EngineService {
public:
    explicit ParticleLooks(Engine&) {}
    ParticlePresets presets;
};

/// One effect's file, refused on the first fault with file, field and reason.
LoadResult<ParticlePreset> parseParticlePreset(const std::string& text, const std::string& file);
/// Every effect's file from `dir`; a missing one is refused.
LoadResult<ParticlePresets> loadParticlePresets(const std::string& dir);

/// Sets `system` to look as `preset` says (its settings; the place is the emitter object's).
void applyPreset(ParticleSystem& system, const ParticlePreset& preset);

}  // namespace engine
