/*
 * Switches lamps by camera distance each frame.
 */
#include "world/lamp_reach.h"

#include "engine/core/transform.h"
#include "engine/render/light.h"

namespace game {

void LampReach::LateUpdate() {
    if (!camera) return;
    const engine::Vec3 eye = camera->position();
    for (engine::Light* l : lamps) {
        // The lamp's own range widens the limit: reach 70 and range 10 give 80 m.
        const bool near = glm::length(l->transform().position() - eye) < reachM + l->range;
        if (l->enabled() != near) l->setEnabled(near);
    }
}

}  // namespace game
