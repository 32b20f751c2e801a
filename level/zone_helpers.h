#pragma once
// What the trigger zones share: recognising the bus by its "Player" colliders, reaching the
// level controller, and switching the follow camera's rig on "Main Camera".

#include "engine/core/component.h"

namespace engine {
class Collider;
}

namespace game {

class LevelController;

/// Whether `other` is one of the bus's colliders.
bool isPlayer(const engine::Collider& other);
/// The scene's level controller, or null.
LevelController* levelController(const engine::Component& from);
/// Switches the camera rig on the scene's "Main Camera" on or off.
void setFollowCamera(const engine::Component& from, bool on);

}  // namespace game
