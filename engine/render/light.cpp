/*
 * Keeps the light registered with the scene's RenderWorld while enabled, and reads its direction
 * from the transform.
 */
#include "engine/render/light.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void Light::OnEnable() {
    scene().service<RenderWorld>().add(this);
}
void Light::OnDisable() {
    // Nothing to leave when the lookup gives null.
    if (auto* w = scene().findService<RenderWorld>()) w->remove(this);
}
Vec3 Light::direction() const {
    return transform().forward();
}

}  // namespace engine
