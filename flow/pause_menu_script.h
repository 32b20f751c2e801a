#pragma once
// The pause button and dialog: pausing stops the level clock at once and freezes the world a
// second later, once the dialog has animated in; resume, restart and home leave it. Escape on
// the keyboard and Start on a pad open and close it too.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace game {

class PauseMenuScript final : public engine::Component {
public:
    engine::Handle<engine::GameObject> PauseDialog;
    std::vector<engine::Handle<engine::GameObject>> pauseanim;  ///< parts that animate in and out
    engine::Handle<engine::GameObject> startEngin;              ///< the engine-start button
    /// The level's other dialogs: while one of them is up, pausing does nothing (and Escape
    /// neither opens nor closes anything under it).
    std::vector<engine::Handle<engine::GameObject>> otherDialogs;

    void Update() override;
    static void Describe(engine::TypeInfo& t);

    void PauseButtonClicked();
    void ShowPauseDailog();
    void time();
    void ResumeButtonClicked();
    void HidePauseDialog();
    void dia();
    void RestartButtonClicked();
    void HomeButtonClicked();

private:
    bool otherDialogUp() const;
};

/// Leaves a level for the main menu: time scale 1, no title overlay, the music gone.
void goHome(engine::Component& from);

}  // namespace game
