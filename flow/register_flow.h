#pragma once
// The level-flow components' operations, registered for calls by name.

namespace game {
void registerFlowComponents();
}
