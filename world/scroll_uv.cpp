/*
 * Computes the offset from total game time instead of adding a step per frame, so the speed does
 * not depend on frame rate.
 */
#include "world/scroll_uv.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace game {

void ScrollUV::Update() {
    auto* r = gameObject().GetComponent<engine::MeshRenderer>();
    if (!r || !r->material) return;
    const float t = float(time().time);
    r->material->mainTextureOffset = {t * scrollSpeed_X, t * scrollSpeed_Y};
}

}  // namespace game
