/*
 * Tracks which pointers are over a control and which have pressed it, and turns those two id lists
 * into a state and a tint. Pointer events edit the lists and then retint at once, while the
 * header's Update repeats applyTint, so a change to interactable shows without any event. Derived
 * controls pass pointer events on to this code to keep the lists right.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
void addId(std::vector<int>& v, int id) {
    if (std::find(v.begin(), v.end(), id) == v.end()) v.push_back(id);
}
void removeId(std::vector<int>& v, int id) {
    std::erase(v, id);
}
bool hasId(const std::vector<int>& v, int id) {
    return std::find(v.begin(), v.end(), id) != v.end();
}
}  // namespace

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

// Pressed needs one pointer in both lists: if pointer 1 pressed and slid off while pointer 2
// hovers, the result is Highlighted, though isPressed() is still true.
Selectable::State Selectable::state() const {
    if (!interactable) return State::Disabled;
    for (int id : pressing_)
        if (hasId(hovering_, id)) return State::Pressed;
    if (!hovering_.empty()) return State::Highlighted;
    return State::Normal;
}

bool Selectable::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::PointerEnter || kind == PointerEventKind::PointerExit ||
           kind == PointerEventKind::PointerDown || kind == PointerEventKind::PointerUp;
}

void Selectable::onPointerEvent(PointerEventKind kind, const PointerEventData& d) {
    switch (kind) {
        case PointerEventKind::PointerEnter:
            addId(hovering_, d.pointerId);
            break;
        case PointerEventKind::PointerExit:
            removeId(hovering_, d.pointerId);
            break;
        case PointerEventKind::PointerDown:
            // Only the press depends on interactable; releases are taken regardless, so turning it
            // off mid-press leaves no stuck id.
            if (interactable) addId(pressing_, d.pointerId);
            break;
        case PointerEventKind::PointerUp:
            removeId(pressing_, d.pointerId);
            break;
        default:
            break;
    }
    applyTint();
}

void Selectable::applyTint() {
    if (!targetGraphic) return;
    switch (state()) {
        case State::Normal:
            targetGraphic->tint = normalColor;
            break;
        case State::Highlighted:
            targetGraphic->tint = highlightedColor;
            break;
        case State::Pressed:
            targetGraphic->tint = pressedColor;
            break;
        case State::Disabled:
            targetGraphic->tint = disabledColor;
            break;
    }
}

void Selectable::OnDisable() {
    // Ids kept here would still count once the control is enabled again.
    hovering_.clear();
    pressing_.clear();
    applyTint();
}

void Selectable::OnDestroy() {
    if (auto* ui = scene().findService<UiSystem>()) ui->forget(gameObject());
}

}  // namespace engine
