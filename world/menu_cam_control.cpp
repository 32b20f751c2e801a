/*
 * Moves and turns its object part of the way to the current mount each frame.
 */
#include "world/menu_cam_control.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

void MenuCamControl::Describe(engine::TypeInfo& t) {
    t.op("setMount", &MenuCamControl::setMount);
}

void MenuCamControl::setMount(engine::GameObject* newMount) {
    currentMount = newMount ? &newMount->transform() : nullptr;
}

void MenuCamControl::Update() {
    if (!currentMount) return;
    engine::Transform& t = transform();
    // At 0.1 a gap of 10 m shrinks to 9, then 8.1, so the camera slows as it nears.
    const engine::Vec3 p = t.position() + (currentMount->position() - t.position()) * speedFactor;
    const engine::Quat r = glm::slerp(t.rotation(), currentMount->rotation(), speedFactor);
    t.setPositionAndRotation(p, r);
}

}  // namespace game
