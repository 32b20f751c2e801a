#pragma once
// What the menu scenes are built from: a canvas laid out for landscape and portrait windows
// alike, buttons bound to a component's operation, dialogs that pop in over a backdrop that
// takes every tap behind them, the "buttonclick" sound, the "Loading" picture with its "LText"
// caption, a plain camera and the key and pad focus.
//
// Every menu keeps its buttons inside a centred 720 x 720 box (or against a corner of the
// window): the canvas matches width and height half and half, and scales down further where
// that box would not fit, so it fits every window from 21:9 to upright phones.

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/type_info.h"
#include "engine/ui/ui_builder.h"

namespace engine {
class Animator;
class Component;
class FocusNavigator;
}  // namespace engine

namespace game::menu {

// Colours, linear RGBA.
inline constexpr engine::Vec4 kPanel{0.07f, 0.08f, 0.1f, 1};
inline constexpr engine::Vec4 kButton{0.96f, 0.72f, 0.12f, 1};
inline constexpr engine::Vec4 kButtonQuiet{0.78f, 0.82f, 0.86f, 1};
inline constexpr engine::Vec4 kText{0.97f, 0.97f, 0.96f, 1};
inline constexpr engine::Vec4 kAccent{1.0f, 0.78f, 0.15f, 1};
inline constexpr engine::Vec4 kCheck{0.18f, 0.75f, 0.3f, 1};
inline constexpr engine::Vec4 kBackdrop{0, 0, 0, 0.6f};

/// Side of the centred box every menu fits its buttons in, canvas units.
inline constexpr float kSafeBox = 720.0f;

/// A menu canvas: 1280 x 720 reference, matching width and height equally.
engine::Canvas& canvas(engine::Scene& scene, std::string name, int sortOrder = 0);
/// A full-window rect with the proportions of the 1280 x 720 reference: pictures drawn in it
/// are cropped by other window shapes, never stretched.
engine::RectTransform& backdrop(engine::ui::Parent parent, std::string name);
/// The centred box of kSafeBox units under `parent` (a canvas or a full-window panel).
engine::RectTransform& safeBox(engine::ui::Parent parent, std::string name);

/// A button with a label whose click calls `op` of `target` with `arg` (nothing when `op` is
/// empty: the caller binds it).
engine::Button& button(engine::ui::Parent parent, std::string name, const engine::ui::Layout& at,
                       std::string label, engine::Component& target, std::string op,
                       engine::Arg arg = {}, engine::Vec4 color = kButton);
/// A bold outlined text that takes no taps.
engine::Text& label(engine::ui::Parent parent, std::string name, const engine::ui::Layout& at,
                    std::string text, float size, engine::Vec4 color = kText,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);

struct Dialog {
    engine::Handle<engine::GameObject> root;     ///< backdrop over the whole window, inactive
    engine::Handle<engine::GameObject> panel;    ///< the part that pops in and out
    engine::Handle<engine::Animator> anim;       ///< on `panel`: "Show" / "Close"
    engine::Handle<engine::RectTransform> body;  ///< where the dialog's buttons go
};
/// A dialog of `size` canvas units with a title and a message, inactive until shown.
Dialog dialog(engine::ui::Parent parent, std::string name, engine::Vec2 size, std::string title,
              std::string message);

/// The object "buttonclick" with the click sound.
void addButtonClick(engine::Scene& scene);
/// The full-window "Loading" picture (image off until a load shows it) and its "LText"
/// caption (text off), on a canvas above everything else.
void addLoadingPicture(engine::Scene& scene);
/// "Main Camera" clearing to a dark sky, for the scenes with no world, gliding to its mount
/// "CameraMount" (at the camera's start pose until the scene moves it).
void addPlainCamera(engine::Scene& scene);
/// Key and pad focus; `backButtons` are pressed by Escape / B, the first one that is reachable.
engine::FocusNavigator& addFocus(engine::Scene& scene,
                                 std::vector<engine::GameObject*> backButtons = {});

/// Adds a component to a fresh object that is switched on only once `fill` has set its fields,
/// so the component wakes up with them in place.
template <class T, class Fill>
T& addFilled(engine::Scene& scene, std::string name, Fill fill) {
    engine::GameObject& g = scene.CreateGameObject(std::move(name));
    g.SetActive(false);
    T& c = g.AddComponent<T>();
    fill(c);
    g.SetActive(true);
    return c;
}

}  // namespace game::menu
