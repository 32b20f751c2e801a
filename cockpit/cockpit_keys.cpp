/*
 * Turns key and pad presses into calls on the cockpit's button components, once per frame and not
 * while the game is paused. Lamp and siren actions fire on the press, while the horn follows how
 * long its key is held.
 */
#include "cockpit/cockpit_keys.h"

#include "cockpit/bus_components_script.h"
#include "cockpit/siron_script.h"
#include "engine/core/engine.h"
#include "engine/input/bindings.h"
#include "rules/run_state.h"

namespace game {

using engine::Action;

void CockpitKeys::Update() {
    const engine::Input& in = engine().input();
    if (runState(engine()).isGamePaused) return;
    auto pressed = [&](Action a) { return engine::actionPressed(in, a); };
    if (buttons) {
        if (pressed(Action::Headlights)) buttons->headlightclicked();
        if (pressed(Action::LeftIndicator)) buttons->leftIndicatorclicked();
        if (pressed(Action::RightIndicator)) buttons->rightIndicatorclicked();
        if (pressed(Action::Hazards)) buttons->emergencyindicatorclicked();
        const bool horn = engine::actionHeld(in, Action::Horn);
        // horn_ is the state last passed on, so the horn gets one call per press and one per
        // release, not one every frame.
        if (horn != horn_) {
            if (horn)
                buttons->HornbtnClickeddown();
            else
                buttons->HornbtnClickedup();
            horn_ = horn;
        }
    }
    if (siren && pressed(Action::Siren)) siren->toggle();
}

}  // namespace game
