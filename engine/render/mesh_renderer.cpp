#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

int MeshRenderer::selectLod(float distance, float scale) {
    const int levels = int(lods.size());
    int level = std::clamp(lodLevel, 0, levels);
    // Coarser once clearly past the next level's start, finer once clearly inside this one's.
    while (level < levels && distance > lods[size_t(level)].fromM * scale + lodHysteresisM) ++level;
    while (level > 0 && distance < lods[size_t(level - 1)].fromM * scale - lodHysteresisM) --level;
    lodLevel = level;
    return level;
}

void MeshRenderer::OnEnable() {
    scene().service<RenderWorld>().add(this);
}
void MeshRenderer::OnDisable() {
    if (auto* w = scene().findService<RenderWorld>()) w->remove(this);
}

}  // namespace engine
