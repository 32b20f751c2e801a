#pragma once
// The level-play components' operations, registered for calls by name.

namespace game {
void registerLevelComponents();
}
