/*
 * Flips a stored flag on a click, enables or disables the check graphic to match, and leaves the
 * other pointer events to the base for hover and press tint.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

namespace engine {

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (graphic) graphic->setEnabled(on);
}

void Toggle::setIsOn(bool on) {
    // Setting the same value does not notify.
    if (on == isOn_) return;
    setIsOnWithoutNotify(on);
    onValueChanged.invoke(on);
}

bool Toggle::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::PointerClick || Selectable::handles(kind);
}

void Toggle::onPointerEvent(PointerEventKind kind, const PointerEventData& data) {
    if (kind == PointerEventKind::PointerClick) {
        if (interactable && isActiveAndEnabled()) setIsOn(!isOn_);
        return;
    }
    Selectable::onPointerEvent(kind, data);
}

}  // namespace engine
