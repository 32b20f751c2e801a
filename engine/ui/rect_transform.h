#pragma once
// Where a UI object sits inside its parent's rectangle: anchors (fractions of the parent, y
// up, (0,0) bottom left), a pivot (fraction of its own rect), the pivot's offset from the
// anchors and how much bigger than the anchor box it is. Sizes are canvas units, that is
// pixels at the canvas's reference resolution. The object's Transform adds to this: its local
// position (x, y) is an extra offset, its local scale and its rotation about z act around the
// pivot, so tweens of the Transform move, pop and turn UI objects too.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_node.h"

namespace engine {

class Canvas;
class Scene;

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};   ///< fraction of the parent rect, (0,0) bottom left
    Vec2 anchorMax{0.5f, 0.5f};   ///< fraction of the parent rect, (1,1) top right
    Vec2 pivot{0.5f, 0.5f};       ///< fraction of this rect that the position places
    Vec2 anchoredPosition{0, 0};  ///< canvas units from the anchor point to the pivot
    Vec2 sizeDelta{100, 100};     ///< canvas units added to the anchor box size
    /// Smallest hit area in canvas units; a smaller rect is grown around its centre for
    /// pointer tests only. Buttons made by the UI builder use the 48-unit touch minimum.
    Vec2 minHitSize{0, 0};
    /// When set, the rect keeps these proportions: it is the smallest rect of them that covers
    /// the box the anchors and size give, centred on it, so a picture is cropped by a window of
    /// another shape, never stretched.
    Vec2 coverSize{0, 0};

    /// Node of this object under `parent` (the parent's node).
    UiNode layout(const UiNode& parent) const;
    /// This object's node for a window of `screenSize` pixels; walks up to its canvas.
    /// False when no canvas is above it.
    bool computeNode(Vec2 screenSize, UiNode& out) const;
    /// Same, for the window size the input layer reports.
    bool computeNode(UiNode& out) const;
    /// Corners in window pixels: bottom-left, top-left, top-right, bottom-right.
    std::vector<Vec2> screenCorners() const;
    /// Size of the rect in canvas units for the current window.
    Vec2 rectSize() const;
    Canvas* canvas() const;

    /// Sets the size with point anchors (anchorMin == anchorMax).
    void setSize(Vec2 size) { sizeDelta = size; }
};

/// Window-pixel centre of the shown UI object named `name` (Scene::Find); nothing when no
/// such object is shown or it is not laid out on a canvas.
std::optional<Vec2> screenCentreOf(const Scene& scene, std::string_view name);

/// The node of any UI object: its RectTransform's, or the parent's rect passed through when
/// the object has none.
UiNode layoutObject(const GameObject& object, const UiNode& parent);

}  // namespace engine
