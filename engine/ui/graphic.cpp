/*
 * Tests a window pixel against the node's rect, grown to the RectTransform's minHitSize if there
 * is one.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool Graphic::hit(Vec2 screen, const UiNode& node) const {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    return node.contains(screen, rt ? rt->minHitSize : Vec2{0, 0});
}

}  // namespace engine
