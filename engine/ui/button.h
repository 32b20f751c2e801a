#pragma once
// A push button: fires onClick when a pointer that pressed it is released over it. A press
// that slides off before the release does not click.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button final : public Selectable {
public:
    UiEvent<> onClick;

    bool handles(PointerEventKind kind) const override;
    void onPointerEvent(PointerEventKind kind, const PointerEventData& data) override;
    /// Clicks from code (a key bound to an on-screen control); ignored when not interactable.
    void press();
};

}  // namespace engine
