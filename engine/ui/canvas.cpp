/*
 * Maps between window pixels (y down) and canvas units (y up), and ties the canvas to its scene's
 * UiSystem. One scale, derived from the window size on each call, feeds the root node and both
 * conversions, so layout and pointer positions agree.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

float Canvas::scaleFactor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    // Blending in log2 treats doubling and halving evenly: at 2560x720 against 1280x720 with match
    // 0.5, w = 1 and h = 0 give 2^0.5, about 1.41.
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float scale = std::exp2(w + (h - w) * m);
    if (keepInside.x > 0) scale = std::min(scale, screen.x / keepInside.x);
    if (keepInside.y > 0) scale = std::min(scale, screen.y / keepInside.y);
    return scale;
}

UiNode Canvas::rootNode(Vec2 screen) const {
    const float s = scaleFactor(screen);
    UiNode n;
    // glm takes columns: y is negated, then shifted by the window height, so canvas y 0 lands on
    // the bottom edge.
    n.toScreen = glm::mat3(glm::vec3(s, 0, 0), glm::vec3(0, -s, 0), glm::vec3(0, screen.y, 1));
    n.min = {0, 0};
    n.max = screen / s;
    const Vec4 inset = engine().input().safeInsets();  // left, top, right, bottom, pixels
    if (inset != Vec4(0)) {
        n.hasSafe = true;
        n.safeMin = Vec2(inset.x, inset.w) / s;
        // Insets larger than the window collapse the safe rect to zero size instead of inverting
        // it.
        n.safeMax = glm::max(n.safeMin, (screen - Vec2(inset.z, inset.y)) / s);
    }
    return n;
}

Vec2 Canvas::screenToCanvas(Vec2 pixel, Vec2 screen) const {
    const float s = scaleFactor(screen);
    return {pixel.x / s, (screen.y - pixel.y) / s};
}

Vec2 Canvas::canvasToScreen(Vec2 point, Vec2 screen) const {
    return rootNode(screen).screenPoint(point);
}

void Canvas::Awake() {
    scene().service<UiSystem>().addCanvas(*this);
}

void Canvas::LateUpdate() {
    scene().service<UiSystem>().processPointersOnce();
}

void Canvas::OnDestroy() {
    if (auto* ui = scene().findService<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace engine
