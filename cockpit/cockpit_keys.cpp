#include "cockpit/cockpit_keys.h"

#include "cockpit/bus_components_script.h"
#include "cockpit/siron_script.h"
#include "engine/core/engine.h"
#include "rules/run_state.h"

namespace game {

using engine::Key;
using engine::PadButton;

void CockpitKeys::Update() {
    const engine::Input& in = engine().input();
    if (runState().isGamePaused) return;
    auto pressed = [&](Key k, PadButton b) { return in.GetKeyDown(k) || in.padButtonDown(b); };
    if (buttons) {
        if (pressed(Key::L, PadButton::DpadUp)) buttons->headlightclicked();
        if (pressed(Key::Num1, PadButton::DpadLeft)) buttons->leftIndicatorclicked();
        if (pressed(Key::Num3, PadButton::DpadRight)) buttons->rightIndicatorclicked();
        if (pressed(Key::Num2, PadButton::DpadDown)) buttons->emergencyindicatorclicked();
        const bool horn = in.GetKey(Key::H) || in.padButton(PadButton::LeftShoulder);
        if (horn != horn_) {
            if (horn)
                buttons->HornbtnClickeddown();
            else
                buttons->HornbtnClickedup();
            horn_ = horn;
        }
    }
    if (siren && pressed(Key::N, PadButton::LeftStick)) siren->toggle();
}

}  // namespace game
