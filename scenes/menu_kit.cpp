/*
 * Builds the parts the menu scenes share: each function creates its objects under the given parent
 * or scene, sets their fields and, where the caller has more to add, returns a reference or
 * handles to go on with. A canvas comes first, since the rects, labels, buttons and dialogs are
 * hung below it. Dialogs and the loading caption take their text settings from label, so a change
 * there shows in both. Nothing is kept here between calls, but buttons, the camera's glide and the
 * focus hold on to objects the caller or the scene made.
 */
#include "scenes/menu_kit.h"

#include <algorithm>

#include "engine/anim/anim_presets.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/focus_navigator.h"
#include "scenes/sound_recipes.h"
#include "world/menu_cam_control.h"

namespace game::menu {

namespace ui = engine::ui;
using engine::Vec2;

engine::Canvas& canvas(engine::Scene& scene, std::string name, int sortOrder) {
    engine::Canvas& c = ui::makeCanvas(scene, std::move(name), {1280, 720}, sortOrder, 0.5f);
    // Phones wider than 16:9 (or taller, held upright) would cut the box otherwise.
    c.keepInside = {kSafeBox, kSafeBox};
    return c;
}

engine::RectTransform& backdrop(ui::Parent parent, std::string name) {
    engine::RectTransform& r = ui::makeRect(parent, std::move(name), ui::Layout::fill());
    r.coverSize = {1280, 720};
    return r;
}

// Has a fixed size and does not stretch. It fits because canvas passes the same kSafeBox to
// keepInside, so the two have to change together.
engine::RectTransform& safeBox(ui::Parent parent, std::string name) {
    return ui::makeRect(parent, std::move(name),
                        ui::Layout::centered({0, 0}, {kSafeBox, kSafeBox}));
}

engine::Text& label(ui::Parent parent, std::string name, const ui::Layout& at, std::string text,
                    float size, engine::Vec4 color, engine::TextAnchor align) {
    engine::Text& t =
        ui::makeText(parent, std::move(name), at, std::move(text), size, color, align);
    t.fontStyle = engine::FontStyle::Bold;
    t.outline = true;
    t.outlineColor = {0, 0, 0, 0.85f};
    // With wrapping off and best fit on, a caption too wide for its rect shrinks from `size`
    // towards 12 and stays on one line.
    t.wrap = false;
    t.bestFit = true;
    t.minSize = 12;
    return t;
}

engine::Button& button(ui::Parent parent, std::string name, const ui::Layout& at, std::string text,
                       engine::Component& target, std::string op, engine::Arg arg,
                       engine::Vec4 color) {
    // The builder gets an empty caption because the text is made below, with insets and font
    // settings of its own.
    engine::Button& b = ui::makeButton(parent, std::move(name), at, "", {}, color);
    // The operation is bound by name, so the compiler does not check that `target` has one called
    // that.
    if (!op.empty()) b.onClick.addListener(target, std::move(op), std::move(arg));
    if (!text.empty()) {
        // Clear of the button's edges on every side, more so along it, where a long word
        // would otherwise be shrunk right up to them.
        const float inX = std::max(16.0f, at.size.x * 0.07f), inY = 8;
        // Anchored to all four edges, so the size is what is taken off the button's. A 300 x 80
        // button gives inX 21 and a text box of 258 x 64; at 200 wide, 7% is only 14 and the
        // minimum of 16 holds. `at` therefore needs a real width and height, not stretched anchors
        // with a negative size.
        const ui::Layout inside{{0, 0}, {1, 1}, ui::kCenter, {0, 0}, {-2 * inX, -2 * inY}};
        // The size follows the button's height up to a cap: 60 high gives 27, and from about 76 up
        // it stays at 34.
        engine::Text& t = ui::makeText(b, "Text", inside, std::move(text),
                                       std::min(34.0f, at.size.y * 0.45f), {0.08f, 0.08f, 0.1f, 1});
        t.fontStyle = engine::FontStyle::Bold;
        t.wrap = false;
        t.bestFit = true;
        t.minSize = 12;
    }
    return b;
}

Dialog dialog(ui::Parent parent, std::string name, Vec2 size, std::string title,
              std::string message) {
    Dialog d;
    // `name` is copied, not moved, because the panel's name is made from it below.
    d.root = &ui::makeRect(parent, name, ui::Layout::fill()).gameObject();
    engine::Engine& eng = d.root->scene().engine();
    // Everything pops in and out together, the backdrop too: while the dialog closes nothing
    // of it is left to take the taps meant for the buttons that came back.
    engine::RectTransform& panel =
        ui::makeRect(*d.root, name + "Panel", ui::Layout::centered({0, 0}, size));
    d.panel = &panel.gameObject();
    d.anim = &d.panel->AddComponent<engine::Animator>();
    engine::anim::setupDialog(*d.anim);
    // Far past the panel's edges, over the whole window, taking every tap behind the dialog.
    ui::makeImage(panel, "Backdrop", ui::Layout::fill(-4000), {}, kBackdrop);
    ui::makeImage(panel, "Frame", ui::Layout::fill(),
                  eng.service<engine::UiSprites>().roundedRect(20), kPanel);
    label(panel, "Title", ui::Layout::at(ui::kTop, {0, -50}, {size.x - 40, 56}), std::move(title),
          40, kAccent);
    // An empty message makes no text object at all. Otherwise a 600 x 400 dialog gives it a box of
    // 540 x 140, and unlike a label it may run over several lines.
    if (!message.empty()) {
        engine::Text& m = ui::makeText(panel, "Message",
                                       ui::Layout::centered({0, 20}, {size.x - 60, size.y * 0.35f}),
                                       std::move(message), 28, kText);
        m.wrap = true;
    }
    d.body = &ui::makeRect(panel, "Buttons", ui::Layout::at(ui::kBottom, {0, 60}, {size.x, 100}));
    // Comes last, once the whole tree hangs under the root. The animator sits below it, so the
    // root has to be activated before the dialog can pop in.
    d.root->SetActive(false);
    return d;
}

void addButtonClick(engine::Scene& scene) {
    engine::Engine& eng = scene.engine();
    // A clip that does not load is taken to mean the sounds are not registered yet; they are added
    // and the load is repeated below. Once it is there, later scenes skip this.
    if (!eng.resources().load<engine::AudioClip>(game::sounds::kClick))
        game::registerSounds(eng.resources());
    engine::GameObject& g = scene.CreateGameObject("buttonclick");
    auto& src = g.AddComponent<engine::AudioSource>();
    // Keeps the scene from opening with a click; the sound waits until something plays it.
    src.playOnAwake = false;
    src.clip = eng.resources().load<engine::AudioClip>(game::sounds::kClick);
}

void addLoadingPicture(engine::Scene& scene) {
    engine::Canvas& c = canvas(scene, "LoadingCanvas", 900);
    engine::Image& pic =
        ui::makeImage(c, "Loading", ui::Layout::fill(), {}, {0.04f, 0.05f, 0.06f, 1});
    // Only the component is switched off, not its object. The caption is a child of the canvas,
    // not of the picture, so a load has to enable both.
    pic.setEnabled(false);
    engine::Text& t =
        label(c, "LText", ui::Layout::centered({0, 0}, {600, 80}), "LOADING...", 48, kAccent);
    t.setEnabled(false);
}

void addPlainCamera(engine::Scene& scene) {
    engine::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    auto& c = cam.AddComponent<engine::Camera>();
    c.clearFlags = engine::Camera::Clear::SolidColor;
    c.backgroundColor = {0.1f, 0.13f, 0.18f, 1};
    // The camera glides to its mount, which the scene may move or swap ("setMount").
    engine::GameObject& mount = scene.CreateGameObject("CameraMount");
    auto& glide = cam.AddComponent<MenuCamControl>();
    glide.currentMount = &mount.transform();
}

engine::FocusNavigator& addFocus(engine::Scene& scene,
                                 std::vector<engine::GameObject*> backButtons) {
    engine::GameObject& g = scene.CreateGameObject("MenuFocus");
    auto& f = g.AddComponent<engine::FocusNavigator>();
    f.backButtons = engine::handlesTo(backButtons);
    return f;
}

}  // namespace game::menu
