/*
 * Turns a click event, or a call from code, into onClick and leaves the other event kinds to
 * Selectable.
 */
#include "engine/ui/button.h"

namespace engine {

bool Button::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::PointerClick || Selectable::handles(kind);
}

void Button::onPointerEvent(PointerEventKind kind, const PointerEventData& data) {
    if (kind == PointerEventKind::PointerClick) {
        press();
        return;
    }
    Selectable::onPointerEvent(kind, data);
}

void Button::press() {
    // Tested here so that both ways of clicking obey the same rule.
    if (interactable && isActiveAndEnabled()) onClick.invoke();
}

}  // namespace engine
