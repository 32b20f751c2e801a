#pragma once
// The one way money changes during a level: the stored "UserCash" moves by the amount and the
// HUD counter shows the new balance. A balance driven below zero by penalties is stored as it
// is while the counter shows 0, so a later reward is added to the real (negative) balance.
// Every change is reported as a `cash` event with its reason and the new total.

#include <string_view>

namespace engine {
class Engine;
class Text;
}  // namespace engine

namespace game {

/// Adds `cashWin` (may be negative) to the stored cash, shows the result in `xpText` (may be
/// null) and emits the `cash` event. Returns the new stored total.
int addCashStep(engine::Engine& eng, engine::Text* xpText, int cashWin, std::string_view reason);

}  // namespace game
