#pragma once
// The level-play components, registered so their operations can be called by name.

namespace game {

void registerLevelComponents();

}  // namespace game
