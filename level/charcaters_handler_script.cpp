/*
 * Registers the deferred step under its name, the one OnTriggerExit passes to Invoke a second
 * ahead.
 */
#include "level/charcaters_handler_script.h"

namespace game {

void CharcatersHandlerScript::Describe(engine::TypeInfo& t) {
    t.op("idleanimatorhandler", &CharcatersHandlerScript::idleanimatorhandler);
}

void CharcatersHandlerScript::OnTriggerExit(engine::Collider&) {
    Invoke("idleanimatorhandler", 1.0f);
}

}  // namespace game
