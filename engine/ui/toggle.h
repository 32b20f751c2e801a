#pragma once
// An on/off switch: a click flips it, its check graphic shows while on, and onValueChanged
// reports each change.

#include "engine/core/handle.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Toggle final : public Selectable {
public:
    Handle<Graphic> graphic;  ///< the check mark, enabled while on
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    bool handles(PointerEventKind kind) const override;
    void onPointerEvent(PointerEventKind kind, const PointerEventData& data) override;

private:
    bool isOn_ = true;
};

}  // namespace engine
