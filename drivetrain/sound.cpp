/*
 * Eases the engine's pitch towards a target set by the revs, while its volume follows revs and
 * throttle directly. Easing starts from the pitch the audio source holds, so the note carries over
 * between steps. The turbo's note depends on turbo speed alone and is set even when the engine has
 * no source.
 */
#include "drivetrain/sound.h"

#include <algorithm>
#include <cmath>

#include "drivetrain/car_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"

namespace game::drivetrain {

namespace {
float lerpClamped(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

void Sound::Main(CarController& c) {
    const Engine& e = c.engine;
    const float dt = engine::Time::kFixedDeltaTime;
    if (engine::AudioSource* src = e.sound) {
        oldPitch = src->pitch;
        rng_ = rng_ * 1664525u + 1013904223u;
        // The top 24 bits become a fraction from 0 to just under 1, then a jitter of about -0.1 to
        // 0.1.
        const float jitter = (float(rng_ >> 8) / float(1u << 24)) * 0.2f - 0.1f;
        // With the default engine, idle aims at 1.0 and 4200 rpm at 2.25, before jitter.
        targetPitch = (e.currentRpm - e.minRpm) / e.maxRpm * 1.5f + 1.0f + jitter;
        targetPitch = std::min(targetPitch, 10.0f);
        const float scale = c.time().timeScale;
        float pitch;
        if (scale < 0.9f) {
            // Slow motion: the note drops with the clock and follows it quickly.
            targetPitch *= scale;
            pitch = lerpClamped(oldPitch, targetPitch, dt * 15);
        } else {
            // The note rises faster than it falls.
            pitch = lerpClamped(oldPitch, targetPitch, dt * (oldPitch < targetPitch ? 8 : 5));
        }
        src->pitch = pitch;
        targetVolume =
            std::fabs(c.inputs.yAxis) * 0.1f + 0.3f + (e.currentRpm - e.minRpm) / e.maxRpm * 0.2f;
        src->volume = targetVolume;
    }
    if (e.hasTurbine && e.turbine.sound) {
        const float spin = e.turbine.rpm / e.turbine.maxRpm;
        e.turbine.sound->volume = spin * 0.1f;
        e.turbine.sound->pitch = spin * 0.5f + 0.1f;
    }
}

}  // namespace game::drivetrain
