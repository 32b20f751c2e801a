#pragma once
// The door button for a keyboard or a gamepad: G or the pad's south button presses the
// on-screen door button while it is shown, exactly as a tap would. Also lends the level's
// in-level door shortcut its way to the stops.

#include "engine/core/component.h"
#include "engine/input/input.h"

namespace engine {
class Button;
}

namespace game {

class DoorButtonKeys final : public engine::Component {
public:
    engine::Button* doorButton = nullptr;  ///< the HUD's "OpenGateButton"
    engine::Key key = engine::Key::G;
    engine::PadButton padButton = engine::PadButton::South;

    void Start() override;
    void Update() override;
};

}  // namespace game
