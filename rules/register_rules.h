#pragma once
// The driving-rule components, registered so their operations can be called by name.

namespace game {

void registerRulesComponents();

}  // namespace game
