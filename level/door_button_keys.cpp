#include "level/door_button_keys.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/bindings.h"
#include "engine/ui/button.h"
#include "level/parking_position_script.h"
#include "rules/level_controls.h"
#include "rules/run_state.h"

namespace game {

void DoorButtonKeys::Start() {
    // The in-level door shortcut opens the doors of the stop the bus is parked at, if they
    // are still shut, sending its second group; anywhere else it does nothing.
    shortcut_ = scene().FindObjectOfType<DoorShortcut>();
    if (DoorShortcut* setting = shortcut_)
        if (!setting->openParkedStopDoors) {
            engine::Scene* s = &scene();
            setting->openParkedStopDoors = [s] {
                ParkingPositionScript* stop = ParkingPositionScript::awaitingDoors(*s);
                if (stop) stop->DoorOpenButtonClicked2();
                return stop != nullptr;
            };
        }
}

void DoorButtonKeys::Update() {
    if (!doorButton || !doorButton->gameObject().activeInHierarchy()) return;
    // The pad's South also presses a dialog's button: under a dialog, or in the frame one took
    // it, it is not the door key.
    const RunState& rs = runState(engine());
    if (rs.isGamePaused || time().timeScale <= 0 || rs.dialogKeyFrame == time().frameCount) return;
    const engine::Input& in = engine().input();
    if (!engine::actionPressed(in, engine::Action::Doors)) return;
    if (shortcut_)
        shortcut_->DoorOpenClick();
    else
        doorButton->press();
}

}  // namespace game
