#pragma once
// The laid-out state of one UI object for one frame: its rectangle in its own space (canvas
// units, y up, origin at its pivot) and the matrix from that space to window pixels.

#include <glm/mat3x3.hpp>

#include "engine/core/math.h"

namespace engine {

struct UiNode {
    glm::mat3 toScreen{1.0f};  ///< local canvas units (y up) -> window pixels (y down)
    Vec2 min{0, 0};            ///< rect corner, local space
    Vec2 max{0, 0};
    /// A canvas's root only: the part of its rect clear of the screen's notch and rounded
    /// corners, where the boxes anchored to a point of it (a corner, an edge, the middle) are
    /// placed. Stretched boxes (backgrounds) still span the whole rect.
    bool hasSafe = false;
    Vec2 safeMin{0, 0}, safeMax{0, 0};
    Vec2 size() const { return max - min; }
    Vec2 screenPoint(Vec2 local) const {
        const glm::vec3 p = toScreen * glm::vec3(local, 1.0f);
        return {p.x, p.y};
    }
    /// Local point under a window pixel; false when the matrix is degenerate (scale 0).
    bool localPoint(Vec2 screen, Vec2& out) const;
    /// Whether a window pixel is inside the rect grown to at least `minSize` (canvas units).
    bool contains(Vec2 screen, Vec2 minSize = {0, 0}) const;
};

}  // namespace engine
