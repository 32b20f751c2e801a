#pragma once
// A screen-space UI root. Its rect covers the window; its children are laid out in canvas
// units, which are pixels at the reference resolution, scaled to the window by matching its
// width, its height or a blend of both. Canvases draw by sort order, the highest on top.
//
// The canvas also drives the scene's UI event pass: the first canvas to run LateUpdate in a
// frame sends that frame's pointers to their targets. Handlers therefore run after every
// game Update of the frame in which the touch arrived, and game code that polls a flag set by
// a handler sees it consistently in the next frame's FixedUpdate and Update.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_node.h"

namespace engine {

class Canvas final : public Component {
public:
    /// Window size, in pixels, at which one canvas unit is one pixel.
    Vec2 referenceResolution{1280, 720};
    /// 0 scales with the window's width, 1 with its height, between blends the two
    /// logarithmically.
    float matchWidthOrHeight = 0.5f;
    /// Canvas units that always fit the window whatever its shape: the scale is lowered when
    /// matching would leave less than this on either side. Zero: no such floor.
    Vec2 keepInside{0, 0};
    /// Draw and hit order between canvases: higher is on top.
    int sortOrder = 0;

    /// Pixels per canvas unit for a window of `screenSize` pixels.
    float scaleFactor(Vec2 screenSize) const;
    /// Root node: rect (0,0)..(window / scale) in canvas units, y up from the bottom left; its
    /// safe rect leaves out the screen's insets (Input::safeInsets) where there are any.
    UiNode rootNode(Vec2 screenSize) const;
    /// Canvas units (y up, origin bottom left) of a window pixel (y down, origin top left).
    Vec2 screenToCanvas(Vec2 pixel, Vec2 screenSize) const;
    Vec2 canvasToScreen(Vec2 point, Vec2 screenSize) const;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

}  // namespace engine
