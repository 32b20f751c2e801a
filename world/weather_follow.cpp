/*
 * Moves the emitter with the camera on every update and decides, for a particle position, whether
 * ground or a cover box stops it.
 */
#include "world/weather_follow.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"

namespace game {

void WeatherFollow::stop(engine::ParticleSystem& particles) {
    // The callback holds a raw pointer to this component, which must outlive its use.
    particles.stopsAt = [this](const engine::Vec3& p) { return covered(p); };
}

void WeatherFollow::Update() {
    if (!camera) return;
    engine::Vec3 ahead = camera->forward();
    ahead.y = 0;
    const float len = glm::length(ahead);
    // A view straight up or down has no level direction, so the offset is dropped.
    transform().setPosition(camera->position() +
                            (len > 1e-4f ? ahead * (aheadM / len) : engine::Vec3(0)));
}

bool WeatherFollow::covered(const engine::Vec3& p) const {
    if (groundHeight && p.y < groundHeight(p.x, p.z)) return true;
    for (const Cover& c : covers) {
        if (!c.frame || !c.frame->gameObject().activeInHierarchy()) continue;
        // In the frame's own space the box turns with it.
        const engine::Vec3 local = c.frame->inverseTransformPoint(p) - c.centre;
        if (std::fabs(local.x) <= c.halfSize.x && std::fabs(local.y) <= c.halfSize.y &&
            std::fabs(local.z) <= c.halfSize.z)
            return true;
    }
    return false;
}

}  // namespace game
