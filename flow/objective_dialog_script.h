#pragma once
// The objective dialog shown as a level starts: its OK sets the steering controls for the
// stored scheme, brings back the driving controls and starts the level clock.

#include <vector>

#include "rules/level_controls.h"

namespace engine {
class GameObject;
}

namespace game {

class ObjectiveDialogScript final : public LevelObjective {
public:
    engine::GameObject* ObjectiveDialog = nullptr;
    std::vector<engine::GameObject*> Objanim;  ///< parts that animate in and out
    engine::GameObject* Steering = nullptr;    ///< the steering wheel
    engine::GameObject* LeftButton = nullptr;
    engine::GameObject* RightButton = nullptr;

    void Start() override;
    static void Describe(engine::TypeInfo& t);

    void ShowObjectiveDialog();
    void HideObjectiveDialog();
    void OkButtonClicked() override;
};

/// Plays the audio source of the scene's "buttonclick" object, if there is one.
void playButtonClick(engine::Component& from);

/// Sets the animator parameter `name` to `value` on each part that has an animator.
void setDialogParts(const std::vector<engine::GameObject*>& parts, const char* name, bool value);

}  // namespace game
