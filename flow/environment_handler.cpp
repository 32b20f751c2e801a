#include "flow/environment_handler.h"

#include "engine/core/engine.h"
#include "flow/menu_actions.h"
#include "rules/game_constants.h"

namespace game {

void EnvironmentHandler::Describe(engine::TypeInfo& t) {
    t.op("EnvironmentButtonClicked", &EnvironmentHandler::EnvironmentButtonClicked)
        .op("BackButtonClicked", &EnvironmentHandler::BackButtonClicked);
}

void EnvironmentHandler::EnvironmentButtonClicked(int index) {
    GameConstants::enviormentNo(engine()) = index;
    // Kept for the next runs too: every level is drawn in the chosen environment.
    engine().store().setInt(keys::kEnvironment, index);
    engine().scenes().LoadScene(scenes::kBusSelection);
}

void EnvironmentHandler::BackButtonClicked() {
    engine().scenes().LoadScene(scenes::kMainMenu);
}

}  // namespace game
