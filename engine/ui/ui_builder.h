#pragma once
// Building UI trees in code, for the scene builders: a canvas, then panels, images, texts,
// buttons, sliders and toggles under it, each placed by a Layout in canvas units.
//
//   Canvas& hud = ui::makeCanvas(scene, "HUD", {1280, 720});
//   Button& pause = ui::makeButton(hud, "PauseButton", ui::Layout::at(ui::kTopRight, {-60, -60},
//   {80, 80}), "II"); pause.onClick.addListener(pauseMenu, "PauseButtonClicked");

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_sprites.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

/// Smallest comfortable touch target, canvas units (pixels at the reference resolution).
inline constexpr float kMinTouchTarget = 48.0f;

// Anchor points in the parent rect (y up).
inline constexpr Vec2 kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0};
inline constexpr Vec2 kLeft{0, 0.5f}, kCenter{0.5f, 0.5f}, kRight{1, 0.5f};
inline constexpr Vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1};

/// Where a new object goes in its parent.
struct Layout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};  ///< canvas units from the anchor to the pivot
    Vec2 size{100, 100};  ///< size (point anchors) or growth of the anchor box (stretched)

    /// A fixed-size box whose pivot sits at `anchor` of the parent, moved by `position`.
    static Layout at(Vec2 anchor, Vec2 position, Vec2 size) {
        return {anchor, anchor, anchor, position, size};
    }
    /// A fixed-size box centred at `position` from the parent's centre.
    static Layout centered(Vec2 position, Vec2 size) {
        return {kCenter, kCenter, kCenter, position, size};
    }
    /// The parent's rect shrunk by `inset` on every side.
    static Layout fill(float inset = 0) {
        return {{0, 0}, {1, 1}, kCenter, {0, 0}, {-2 * inset, -2 * inset}};
    }
    /// The part of the parent between two anchor fractions, grown by `size`.
    static Layout stretch(Vec2 anchorMin, Vec2 anchorMax, Vec2 size = {0, 0}) {
        return {anchorMin, anchorMax, kCenter, {0, 0}, size};
    }
};

/// Anything a UI object can be put under: a canvas, a UI object, its transform or a component.
struct Parent {
    GameObject* object;
    Parent(GameObject& g) : object(&g) {}
    Parent(Component& c) : object(&c.gameObject()) {}
    Parent(Transform& t) : object(&t.gameObject()) {}
};

/// A root object with a Canvas (and so the scene's event pass).
Canvas& makeCanvas(Scene& scene, std::string name, Vec2 referenceResolution = {1280, 720},
                   int sortOrder = 0, float matchWidthOrHeight = 0.5f);
void apply(RectTransform& rect, const Layout& layout);
/// An empty UI object (a group or panel without a picture).
RectTransform& makeRect(Parent parent, std::string name, const Layout& layout);
Image& makeImage(Parent parent, std::string name, const Layout& layout, const Sprite& sprite = {},
                 Vec4 color = {1, 1, 1, 1});
Text& makeText(Parent parent, std::string name, const Layout& layout, std::string text,
               float fontSize = 32.0f, Vec4 color = {1, 1, 1, 1},
               TextAnchor alignment = TextAnchor::MiddleCenter);
/// A button: a sliced rounded panel (or `sprite`), tinted by state, with a child text
/// "Text" holding `label` (none when empty). Its hit area is at least the touch minimum.
Button& makeButton(Parent parent, std::string name, const Layout& layout, std::string label = "",
                   const Sprite& sprite = {}, Vec4 color = {1, 1, 1, 1});
/// A horizontal slider with children "Background", "Fill Area/Fill" and, when
/// interactable, "Handle Slide Area/Handle".
Slider& makeSlider(Parent parent, std::string name, const Layout& layout, float min = 0.0f,
                   float max = 1.0f, float value = 0.0f, bool interactable = true);
/// A check box with a label to its right.
Toggle& makeToggle(Parent parent, std::string name, const Layout& layout, std::string label = "",
                   bool isOn = true);
/// The object's event trigger, added when it has none.
EventTrigger& eventTrigger(GameObject& object);
/// Grows the hit area of a small control to `minSize` canvas units.
void ensureTouchTarget(RectTransform& rect, float minSize = kMinTouchTarget);

}  // namespace engine::ui
