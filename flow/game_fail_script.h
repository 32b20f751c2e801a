#pragma once
// The level-failed dialog: Restart plays the level again, Home goes to the main menu.

#include "engine/core/component.h"

namespace game {

class GameFailScript final : public engine::Component {
public:
    static void Describe(engine::TypeInfo& t);
    void RestartButtonClicked();
    void HomeButtonClicked();
};

}  // namespace game
