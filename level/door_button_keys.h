#pragma once
// The doors for a keyboard or a gamepad: while the on-screen door button is shown, G or the
// pad's south button open the doors through the level's in-level door shortcut, which sends
// the stop's second group of passengers to the second row of seats (a tap on the button sends
// the first group to the first row). Without the shortcut in the scene the keys press the
// button. Also lends the shortcut its way to the stops.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
}

namespace game {

class DoorShortcut;

class DoorButtonKeys final : public engine::Component {
public:
    engine::Handle<engine::Button> doorButton;  ///< the HUD's "OpenGateButton"

    void Start() override;
    void Update() override;

private:
    engine::Handle<DoorShortcut> shortcut_;
};

}  // namespace game
