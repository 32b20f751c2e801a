#pragma once
// The scene's UI: its canvases, the draw list the renderer shows after every camera, and the
// event pass that routes pointers.
//
// Event pass (run once a frame from the first canvas's LateUpdate, see canvas.h): each pointer
// (mouse 0, fingers 1..) hits the top-most raycast target under it, skipping inactive
// objects, disabled graphics and graphics with raycastTarget off. Each kind of event goes to
// the nearest object, from the hit one up through its parents, with a handler for it. The
// object that took a pointer's press keeps it until release: it gets the drags wherever the
// pointer goes and the release, and a click only when the release is over the same object.
// Every pointer has its own press, so two fingers on two buttons each get their own down/up.

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/ui_draw_list.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class Canvas;
class Graphic;
struct UiNode;

class UiSystem final : public SceneService {
public:
    explicit UiSystem(Scene& scene) : scene_(scene) {}

    /// Clears `out` and fills it with every active canvas, lowest sort order first.
    void buildDrawList(Vec2 screenSize, UiDrawList& out);
    /// The top-most object with a raycast target under a window pixel; null when none.
    GameObject* raycast(Vec2 pixel, Vec2 screenSize) const;
    /// Routes this frame's pointers; the canvas calls it through processPointersOnce.
    void processPointers();
    /// Runs processPointers unless it already ran this frame.
    void processPointersOnce();
    /// Whether the pointer was over a raycast target, or pressed one, at the last event pass
    /// (so world controls can ignore touches meant for the UI).
    bool isPointerOverUi(int pointerId) const;

    /// Presses an on-screen control from code, as a finger would: a key or gamepad button
    /// bound to a pedal or button. `virtualId` is a negative pointer id of the caller's
    /// choosing. The control's handler gets the down now; releaseVirtual sends the up and a
    /// click, so the control behaves exactly as under a finger.
    void pressVirtual(GameObject& control, int virtualId);
    void releaseVirtual(int virtualId);

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    /// Drops every reference to an object that is going away.
    void forget(GameObject& object);

    /// Calls fn(graphic, node) for every drawn graphic, in draw order (bottom first).
    void forEachGraphic(Vec2 screenSize,
                        const std::function<void(Graphic&, const UiNode&)>& fn) const;

private:
    struct PointerState {
        int id = 0;
        GameObject* enterTarget = nullptr;
        GameObject* pressTarget = nullptr;
        GameObject* clickTarget = nullptr;
        GameObject* dragTarget = nullptr;
        Vec2 pressPosition{0, 0};
        bool pressed = false;
        bool overUi = false;
        bool seen = false;
    };
    std::vector<Canvas*> sortedCanvases() const;
    void visit(const GameObject& object, const UiNode& node,
               const std::function<void(Graphic&, const UiNode&)>& fn) const;
    static GameObject* handlerFor(GameObject* hit, PointerEventKind kind);
    static void deliver(GameObject* target, PointerEventKind kind, const PointerEventData& data);
    PointerState& state(int id);

    Scene& scene_;
    std::vector<Canvas*> canvases_;
    std::vector<PointerState> pointers_;
    long long lastFrame_ = -1;
};

}  // namespace engine
