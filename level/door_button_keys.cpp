#include "level/door_button_keys.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"

namespace game {

void DoorButtonKeys::Update() {
    if (!doorButton || !doorButton->gameObject().activeInHierarchy()) return;
    const engine::Input& in = engine().input();
    if (in.GetKeyDown(key) || in.padButtonDown(padButton)) doorButton->press();
}

}  // namespace game
