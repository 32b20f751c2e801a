#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void MeshRenderer::OnEnable() {
    scene().service<RenderWorld>().add(this);
}
void MeshRenderer::OnDisable() {
    if (auto* w = scene().findService<RenderWorld>()) w->remove(this);
}

}  // namespace engine
