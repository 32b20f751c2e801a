#pragma once
// What the parts of a level ask of the level's own dialogs and controller, without knowing the
// menus behind them: the zones end the level, the checkpoint reset ends its request, and a
// driver presses the objective dialog's OK. The level controller and the objective dialog
// implement these; a scene without them simply has nothing to find.

#include "engine/core/component.h"

namespace game {

/// The level controller as the zones and the checkpoint reset see it.
class LevelController : public engine::Component {
public:
    /// Starts the failure sequence, reported as a fail zone.
    virtual void GameFailforAdsCalling() = 0;
    /// Starts the completion sequence (unless the level has already ended).
    virtual void GameCompleteforAdsCalling() = 0;
    /// Ends a checkpoint reset request.
    virtual void btn() = 0;
};

/// The objective dialog shown as a level starts, as a driver sees it.
class LevelObjective : public engine::Component {
public:
    /// Confirms the objective: the driving controls come back and the level clock may run.
    virtual void OkButtonClicked() = 0;
};

}  // namespace game
