/*
 * Lays out, draws and hit-tests the UI, and routes pointer events to it. One walk over the sorted
 * canvases serves both drawing and raycasts, so what is drawn last is also what a pointer hits
 * first. The event pass raycasts each pointer, climbs from the hit object to a handler, and
 * delivers to it. Targets are remembered between frames in a state per pointer id as raw pointers,
 * so an object that goes away has to be passed to forget.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh_writer.h"

namespace engine {

// Adding the same canvas twice has no effect, so it is not drawn twice.
void UiSystem::addCanvas(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end())
        canvases_.push_back(&c);
}

void UiSystem::removeCanvas(Canvas& c) {
    std::erase(canvases_, &c);
    forget(c.gameObject());
}

// Matches this object only, not its children. The pressed flag stays set: the release still runs
// its course, and deliver ignores the null target.
void UiSystem::forget(GameObject& g) {
    for (PointerState& p : pointers_) {
        if (p.enterTarget == &g) p.enterTarget = nullptr;
        if (p.pressTarget == &g) p.pressTarget = nullptr;
        if (p.clickTarget == &g) p.clickTarget = nullptr;
        if (p.dragTarget == &g) p.dragTarget = nullptr;
    }
}

std::vector<Canvas*> UiSystem::sortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (!c->isDestroyed() && c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so canvases with equal sortOrder keep the order they were added in. Sorting on each
    // call picks up changes to sortOrder.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

// Runs fn on the object's own graphics before its children, so children draw over their parent and
// later siblings over earlier ones. The starting object's active state is not tested here;
// sortedCanvases has already filtered the roots.
void UiSystem::visit(const GameObject& object, const UiNode& node,
                     const std::function<void(Graphic&, const UiNode&)>& fn) const {
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !g->isDestroyed() && g->enabled())
            fn(*g, node);
    for (Transform* t : object.transform().children()) {
        const GameObject& child = t->gameObject();
        if (!child.activeInHierarchy() || child.isDestroyed()) continue;
        if (child.GetComponent<Canvas>()) continue;  // a canvas of its own draws as a root
        // Each child is laid out from its parent's node, so the parent's must be ready first.
        visit(child, layoutObject(child, node), fn);
    }
}

void UiSystem::forEachGraphic(Vec2 screen,
                              const std::function<void(Graphic&, const UiNode&)>& fn) const {
    for (Canvas* c : sortedCanvases()) visit(c->gameObject(), c->rootNode(screen), fn);
}

void UiSystem::buildDrawList(Vec2 screen, UiDrawList& out) {
    out.clear();
    UiMeshWriter writer(out);
    forEachGraphic(screen, [&](Graphic& g, const UiNode& node) { g.populate(writer, node); });
}

GameObject* UiSystem::raycast(Vec2 pixel, Vec2 screen) const {
    GameObject* top = nullptr;
    // The walk goes bottom to top and each hit replaces the one before, so the last hit is the
    // top-most; stopping at the first would return the bottom one.
    forEachGraphic(screen, [&](Graphic& g, const UiNode& node) {
        if (g.raycastTarget && g.hit(pixel, node)) top = &g.gameObject();
    });
    return top;
}

// Returns the object that holds an enabled handler for this kind, not the handler itself. A null
// hit gives null.
GameObject* UiSystem::handlerFor(GameObject* hit, PointerEventKind kind) {
    for (GameObject* g = hit; g;
         g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr) {
        for (const auto& c : g->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && !c->isDestroyed() && c->isActiveAndEnabled() && h->handles(kind)) return g;
        }
        // Checked after the object's components, so a handler on the canvas object itself still
        // counts but nothing above it does.
        if (g->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

// Every enabled handler on the target that accepts the kind gets the event, not just the first.
// Null and destroyed targets are ignored, so callers pass theirs unchecked.
void UiSystem::deliver(GameObject* target, PointerEventKind kind, const PointerEventData& data) {
    if (!target || target->isDestroyed()) return;
    // By index: a handler may add components.
    const auto& comps = target->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (h && !c->isDestroyed() && c->isActiveAndEnabled() && h->handles(kind))
            h->onPointerEvent(kind, data);
    }
}

// Finds the state for an id, or adds one that is unpressed and has no targets.
UiSystem::PointerState& UiSystem::state(int id) {
    for (PointerState& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
}

void UiSystem::processPointersOnce() {
    const long long frame = scene_.engine().time().frameCount;
    if (frame == lastFrame_) return;
    // Stored before the pass runs, so a handler that calls back in during the same frame returns
    // at once.
    lastFrame_ = frame;
    processPointers();
}

void UiSystem::processPointers() {
    const Input& in = scene_.engine().input();
    const Vec2 screen = in.screenSize();
    // Whatever is still unseen after the loop had no pointer this frame and may be dropped at the
    // end.
    for (PointerState& p : pointers_) p.seen = false;
    // Copy: handlers never touch input, but keep the loop independent of it.
    const std::vector<Pointer> now = in.pointers();
    for (const Pointer& ptr : now) {
        PointerState& st = state(ptr.id);
        st.seen = true;
        GameObject* hit = raycast(ptr.position, screen);
        st.overUi = hit != nullptr || st.pressed;
        PointerEventData data;
        data.pointerId = ptr.id;
        data.position = ptr.position;
        data.delta = ptr.delta;
        data.pressPosition = st.pressPosition;
        data.pressTarget = st.pressTarget;

        GameObject* enter = handlerFor(hit, PointerEventKind::PointerEnter);
        // Compares handler objects rather than hits, so moving between two children of one handler
        // sends neither exit nor enter.
        if (enter != st.enterTarget) {
            GameObject* old = st.enterTarget;
            st.enterTarget = enter;
            deliver(old, PointerEventKind::PointerExit, data);
            deliver(enter, PointerEventKind::PointerEnter, data);
        }
        if (ptr.down) {
            st.pressed = true;
            st.overUi = hit != nullptr;
            st.pressPosition = ptr.position;
            // Each kind is resolved separately: a child that handles only clicks can take the
            // click while its parent takes the drag.
            st.pressTarget = handlerFor(hit, PointerEventKind::PointerDown);
            st.clickTarget = handlerFor(hit, PointerEventKind::PointerClick);
            st.dragTarget = handlerFor(hit, PointerEventKind::Drag);
            // The data was filled before the press was recorded, so these two fields are refreshed
            // for the events below.
            data.pressPosition = st.pressPosition;
            data.pressTarget = st.pressTarget;
            deliver(st.pressTarget, PointerEventKind::PointerDown, data);
        }
        // Uses the target fixed at the press, not the current hit. Movement in the press frame is
        // delivered too, after the down.
        if (st.pressed && ptr.delta != Vec2(0, 0))
            deliver(st.dragTarget, PointerEventKind::Drag, data);
        // Not an else of the press above: a tap that starts and ends within one frame gets down,
        // up and click in this pass.
        if (ptr.up && st.pressed) {
            // Copied and cleared before delivery, so the press is already over when the handlers
            // run.
            GameObject* press = st.pressTarget;
            GameObject* click = st.clickTarget;
            st.pressed = false;
            st.pressTarget = st.clickTarget = st.dragTarget = nullptr;
            deliver(press, PointerEventKind::PointerUp, data);
            // The release has to resolve to the click target of the press. Sliding off gives an up
            // without a click; sliding off and back still clicks.
            if (click && handlerFor(hit, PointerEventKind::PointerClick) == click)
                deliver(click, PointerEventKind::PointerClick, data);
            // A lifted finger hovers nothing; the mouse stays where it is.
            if (ptr.id != 0 && st.enterTarget) {
                GameObject* old = st.enterTarget;
                st.enterTarget = nullptr;
                deliver(old, PointerEventKind::PointerExit, data);
            }
        }
    }
    // A pressed state is kept even when unseen, which is what keeps virtual presses alive, as
    // their ids do not come from input. Once released they have no targets and go here.
    std::erase_if(pointers_,
                  [](const PointerState& p) { return !p.seen && !p.pressed && !p.enterTarget; });
}

namespace {
// The middle of the rect, not the pivot, which is the local origin. Falls back to (0, 0) without a
// RectTransform or a computable node.
Vec2 centreOf(const GameObject& g) {
    const auto* rt = g.GetComponent<RectTransform>();
    UiNode n;
    if (!rt || !rt->computeNode(n)) return {0, 0};
    return n.screenPoint((n.min + n.max) * 0.5f);
}
}  // namespace

// No raycast is made, so a covered control can still be pressed. An id that is already down is
// released first, with its up and click, so downs and ups stay paired. No enter, exit or drag is
// sent.
void UiSystem::pressVirtual(GameObject& control, int id) {
    PointerState& st = state(id);
    if (st.pressed) releaseVirtual(id);
    PointerEventData data;
    data.pointerId = id;
    data.position = data.pressPosition = centreOf(control);
    st.pressed = true;
    st.pressPosition = data.position;
    st.pressTarget = handlerFor(&control, PointerEventKind::PointerDown);
    st.clickTarget = handlerFor(&control, PointerEventKind::PointerClick);
    st.dragTarget = nullptr;
    data.pressTarget = st.pressTarget;
    deliver(st.pressTarget, PointerEventKind::PointerDown, data);
}

void UiSystem::releaseVirtual(int id) {
    PointerState& st = state(id);
    if (!st.pressed) return;
    GameObject* press = st.pressTarget;
    GameObject* click = st.clickTarget;
    PointerEventData data;
    data.pointerId = id;
    data.position = st.pressPosition;
    data.pressPosition = st.pressPosition;
    data.pressTarget = press;
    st.pressed = false;
    st.pressTarget = st.clickTarget = st.dragTarget = nullptr;
    // There is no release position to compare, so the click always follows the up.
    deliver(press, PointerEventKind::PointerUp, data);
    deliver(click, PointerEventKind::PointerClick, data);
}

// An id with no state gives false.
bool UiSystem::isPointerOverUi(int id) const {
    for (const PointerState& p : pointers_)
        if (p.id == id) return p.overUi;
    return false;
}

}  // namespace engine
