#pragma once
// A CPU particle emitter in scene time: rain, snow, exhaust smoke, dust, sparks. Particles
// start at the emitter's shape with the start speed along its forward (spread by the cone),
// fall by gravity, and die after their lifetime. The quality's particle budget trims the
// maximum alive.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

struct Particle {
    Vec3 position{0, 0, 0};  ///< world metres
    Vec3 velocity{0, 0, 0};  ///< metres per second
    Vec4 color{1, 1, 1, 1};
    float size = 1.0f;      ///< metres
    float age = 0.0f;       ///< seconds
    float lifetime = 1.0f;  ///< seconds
};

/// What an emitter's particles look like and how many it makes: the part of a ParticleSystem a
/// particle preset (assets/particles) sets. The defaults here are the presets' defaults.
struct ParticleSettings {
    enum class Shape {
        Point,  ///< from the emitter's position
        Cone,   ///< from the position, directions within coneAngleDeg of forward
        Box,    ///< from anywhere in a box of boxSize centred on the emitter (rain over an area)
    };

    float startSpeed = 5.0f;  ///< metres per second
    Vec4 startColor{1, 1, 1, 1};
    float startSize = 0.2f;        ///< metres
    float startLifetime = 2.0f;    ///< seconds
    float rateOverTime = 10.0f;    ///< particles per second of scene time
    float gravityModifier = 0.0f;  ///< multiples of 9.81 m/s^2 downwards
    /// Size at the end of life as a multiple of the start size (smoke grows).
    float endSizeScale = 1.0f;
    /// Alpha at the end of life as a multiple of the start alpha (smoke fades).
    float endAlphaScale = 1.0f;
    Shape shape = Shape::Cone;
    float coneAngleDeg = 15.0f;  ///< half angle, degrees
    Vec3 boxSize{1, 1, 1};       ///< metres
    int maxParticles = 1000;
    bool stretched = false;  ///< drawn as streaks along velocity (rain)

    bool operator==(const ParticleSettings&) const = default;
};

class ParticleSystem final : public Component, public ParticleSettings {
public:
    bool playOnAwake = true;
    MaterialPtr material;  ///< null: plain soft white sprite
    /// Cover that stops particles (the ground, a roof): a particle at a point where this says
    /// true dies there. Null: nothing stops them.
    std::function<bool(const Vec3&)> stopsAt;
    uint32_t seed = 12345;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    /// Spawns n particles now (within the alive limit).
    void Emit(int n);
    /// Advances the simulation by dt seconds (Update calls it with the frame time).
    void simulate(float dt);
    void Clear() { particles_.clear(); }
    /// Maximum alive under the current quality.
    int aliveLimit() const;
    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return int(particles_.size()); }

private:
    float random01();
    std::vector<Particle> particles_;
    float emitDebt_ = 0.0f;
    uint32_t rng_ = 0;
    bool playing_ = false;
};

}  // namespace engine
