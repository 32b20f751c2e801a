#pragma once
// What the parts of a level ask of the level's own dialogs, controller and settings panel,
// without knowing the menus behind them: the zones end the level, the checkpoint reset ends its
// request, a driver presses the objective dialog's OK and the door keys open the doors through
// the panel's shortcut. The level controller, the objective dialog and the settings panel
// implement these; a scene without them simply has nothing to find.

#include <functional>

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

/// The in-level door shortcut on the settings panel, as the door keys see it.
class DoorShortcut : public engine::Component {
public:
    /// Opens the doors of the stop the bus is parked at, if its doors have not opened yet;
    /// false when there is no such stop. Unset: the door shortcut does nothing.
    std::function<bool()> openParkedStopDoors;

    /// The shortcut pressed: opens the parked stop's doors through openParkedStopDoors.
    virtual void DoorOpenClick() = 0;
};

}  // namespace game
