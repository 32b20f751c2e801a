/*
 * Adds the rule components to the engine's type registry; a new rule with named operations needs
 * its own line.
 */
#include "rules/register_rules.h"

#include "engine/core/type_info.h"
#include "rules/crash_xp_deduction_script.h"
#include "rules/rigidscript.h"
#include "rules/scriptcrash.h"

namespace game {

void registerRulesComponents() {
    engine::registerType<crashXpDeductionScript>();
    engine::registerType<rigidscript>();
    engine::registerType<scriptcrash>();
}

}  // namespace game
