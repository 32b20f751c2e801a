#pragma once
// Base of the controls a player presses (buttons, sliders, toggles): whether it takes input,
// and the tint its target graphic shows for normal, highlighted (pointer over it), pressed
// and disabled.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Graphic;

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;       ///< false: no clicks, no drags, disabled tint
    Handle<Graphic> targetGraphic;  ///< tinted for the state; the own Graphic when null
    Vec4 normalColor{1, 1, 1, 1};
    Vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    enum class State { Normal, Highlighted, Pressed, Disabled };
    State state() const;
    /// Whether a pointer that pressed this control is still held.
    bool isPressed() const { return !pressing_.empty(); }

    bool handles(PointerEventKind kind) const override;
    void onPointerEvent(PointerEventKind kind, const PointerEventData& data) override;

    void Awake() override;
    void Update() override { applyTint(); }
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void applyTint();
    std::vector<int> hovering_;  ///< pointer ids over this control
    std::vector<int> pressing_;  ///< pointer ids that pressed it and are held
};

}  // namespace engine
