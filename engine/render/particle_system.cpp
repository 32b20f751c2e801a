/*
 * Simulates the particles of one emitter on the CPU. Update hands the frame time to simulate,
 * which moves and ages the living ones, removes the dead, restyles the rest and only then emits,
 * so new particles start unmoved at the emitter. While enabled, the emitter is registered with the
 * scene's RenderWorld.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_world.h"

namespace engine {

void ParticleSystem::Awake() {
    rng_ = seed ? seed : 1;
    playing_ = playOnAwake;
}
void ParticleSystem::OnEnable() {
    scene().service<RenderWorld>().add(this);
}
void ParticleSystem::OnDisable() {
    if (auto* w = scene().findService<RenderWorld>()) w->remove(this);
}
void ParticleSystem::Update() {
    simulate(time().deltaTime);
}

float ParticleSystem::random01() {
    // xorshift32: cheap, and the same rain every run.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return float(rng_ >> 8) / float(1u << 24);
}

int ParticleSystem::aliveLimit() const {
    const float budget = engine().service<QualitySettings>().current().particleBudget;
    return std::max(0, int(std::floor(float(maxParticles) * budget + 0.5f)));
}

void ParticleSystem::Emit(int n) {
    // A zero state would stay zero for ever under xorshift, so a call that comes before Awake
    // seeds it here.
    if (rng_ == 0) rng_ = seed ? seed : 1;
    const int room = aliveLimit() - int(particles_.size());
    n = std::min(n, room);
    if (n <= 0) return;
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rot = t.rotation();
    for (int i = 0; i < n; ++i) {
        Particle p;
        Vec3 dir = kForward;
        Vec3 local{0, 0, 0};
        if (shape == Shape::Cone) {
            // Without the square root the directions would bunch round the axis; with it a quarter
            // of the draws, not half, fall within half the angle.
            const float a = glm::radians(coneAngleDeg) * std::sqrt(random01());
            const float phi = random01() * 6.2831853f;
            dir = Vec3(std::sin(a) * std::cos(phi), std::sin(a) * std::sin(phi), std::cos(a));
        } else if (shape == Shape::Box) {
            local = (Vec3(random01(), random01(), random01()) - 0.5f) * boxSize;
        }
        p.position = origin + rot * local;
        p.velocity = rot * dir * startSpeed;
        p.color = startColor;
        p.size = startSize;
        p.lifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    const Vec3 g = Vec3(0, -9.81f * gravityModifier, 0);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [this](const Particle& p) {
                                        return p.age >= p.lifetime ||
                                               (stopsAt && stopsAt(p.position));
                                    }),
                     particles_.end());
    // Fade and grow from the start values by age.
    for (Particle& p : particles_) {
        // The dead are gone by now, so k stays below 1. With a start size of 0.2 and an end scale
        // of 3, a particle halfway through life measures 0.2 * (1 + 2 * 0.5) = 0.4.
        const float k = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
        p.size = startSize * (1.0f + (endSizeScale - 1.0f) * k);
        p.color.w = startColor.w * (1.0f + (endAlphaScale - 1.0f) * k);
    }
    if (!playing_) return;
    // Carries fractions of a particle between frames: 10 a second at 0.016 s adds 0.16 a frame, so
    // the first appears in the seventh. Whole particles that find no room are dropped, not owed.
    emitDebt_ += rateOverTime * dt;
    const int n = int(emitDebt_);
    emitDebt_ -= float(n);
    Emit(n);
}

}  // namespace engine
