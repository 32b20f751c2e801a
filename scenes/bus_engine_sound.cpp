/*
 * Moves from waiting to starting to running and never back: the starter sound being enabled is
 * noticed once, catchDelay runs out, then the loop begins at idle pitch. From then on the pitch
 * glides towards targetPitch() each frame.
 */
#include "scenes/bus_engine_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/vehicle_controller.h"

namespace game {

float BusEngineSound::targetPitch() const {
    if (!vehicle) return idlePitch;
    // The driven wheels set the revs, so a wheel spinning on mud sounds like it.
    float speed = 0;
    int driven = 0;
    for (const auto& w : vehicle->wheels) {
        if (!w.drives || !w.collider) continue;
        // The factor is 2π / 60: 120 rpm on a 0.5 m wheel gives about 6.28 m/s. Reversing counts
        // the same as driving forward.
        speed += std::fabs(w.collider->rpm()) * 0.10471976f * w.collider->radius;  // rpm → m/s
        ++driven;
    }
    if (driven > 0) speed /= float(driven);
    // The floor of 1 keeps a zero top speed from dividing by zero.
    const float top = std::max(vehicle->topSpeed, 1.0f);
    const float revs = std::clamp(speed / top, 0.0f, 1.0f);
    return idlePitch + (maxPitch - idlePitch) * revs +
           throttlePitch * std::fabs(vehicle->throttleInput());
}

void BusEngineSound::Update() {
    if (!engineSound) return;
    if (!running_) {
        if (!starting_ && startEngineSound && startEngineSound->enabled()) starting_ = true;
        if (!starting_) return;
        sinceStart_ += time().deltaTime;
        if (sinceStart_ < catchDelay) return;
        running_ = true;
        engineSound->pitch = idlePitch;
        engineSound->setEnabled(true);
        if (!engineSound->isPlaying()) engineSound->Play();
    }
    // Exponential smoothing keeps the glide independent of the frame rate: at 4 per second, about
    // 63% of the gap closes in 0.25 s.
    const float k = 1.0f - std::exp(-pitchRate * time().deltaTime);
    engineSound->pitch += (targetPitch() - engineSound->pitch) * k;
}

}  // namespace game
