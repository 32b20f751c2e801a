/*
 * Registers the level-flow components with the engine, so that the operations they describe,
 * including those Invoke names by string, can be called by name.
 */
#include "flow/register_flow.h"

#include "engine/core/type_info.h"
#include "flow/game_complete_script.h"
#include "flow/game_fail_script.h"
#include "flow/gameplay_script.h"
#include "flow/objective_dialog_script.h"
#include "flow/pause_menu_script.h"

namespace game {

void registerFlowComponents() {
    engine::registerType<GameplayScript>();
    engine::registerType<ObjectiveDialogScript>();
    engine::registerType<PauseMenuScript>();
    engine::registerType<GameCompleteScript>();
    engine::registerType<GameFailScript>();
}

}  // namespace game
