#pragma once
// The driving scenes: "Gameplay" (career) and "FreeMode" share one builder.

#include "scenes/game_content.h"

namespace engine {
class Scene;
}

namespace game {

/// Builds a driving scene: the ten level layouts (the one to be played with its world), five
/// buses, the camera rig, the HUD, and the manager object with the level setup, the drive
/// controls, keyboard and pad controls and, when asked for, the built-in driver. `freeMode`
/// builds "FreeMode": the level setup runs in its free mode (every stop open, no clock).
void buildGameplayScene(engine::Scene& scene, GameContent& content, bool freeMode = false);

}  // namespace game
