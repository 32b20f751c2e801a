/*
 * Reads the stored balance, writes back the changed one, then passes that same total to the
 * counter, the event and the caller.
 */
#include "rules/cash_step.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "rules/game_constants.h"

namespace game {

int addCashStep(engine::Engine& eng, engine::Text* xpText, int cashWin, std::string_view reason) {
    engine::ProgressStore& store = eng.store();
    const int total = engine::saturatingAdd(store.getInt(keys::kUserCash, 0), cashWin);
    store.setInt(keys::kUserCash, total);
    // From 20, a change of -50 stores and returns -30 while this shows 0.
    if (xpText) xpText->text = total < 0 ? std::string("0") : std::to_string(total);
    eng.emit("cash", {{"delta", cashWin}, {"total", total}, {"reason", std::string(reason)}});
    return total;
}

}  // namespace game
