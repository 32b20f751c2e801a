/*
 * Start hides the driving buttons while the objective is read. OkButtonClicked then shows the
 * steering controls that fit the stored scheme, sends the dialog into its closing animation,
 * brings the buttons back and marks the run as started. The dialog object itself is switched off
 * by a delayed HideObjectiveDialog.
 */
#include "flow/objective_dialog_script.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "flow/gameplay_script.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"

namespace game {

namespace {
constexpr float kHideAfterS = 1.5f;  ///< the dialog animates out before it goes
}

void playButtonClick(engine::Component& from) {
    if (engine::GameObject* g = from.scene().Find("buttonclick"))
        if (auto* src = g->GetComponent<engine::AudioSource>()) src->Play();
}

void setDialogParts(const std::vector<engine::Handle<engine::GameObject>>& parts, const char* name,
                    bool value) {
    for (engine::GameObject* g : parts)
        if (g)
            if (auto* a = g->GetComponent<engine::Animator>()) a->SetBool(name, value);
}

void ObjectiveDialogScript::Describe(engine::TypeInfo& t) {
    t.op("ShowObjectiveDialog", &ObjectiveDialogScript::ShowObjectiveDialog)
        .op("HideObjectiveDialog", &ObjectiveDialogScript::HideObjectiveDialog)
        .op("OkButtonClicked", &ObjectiveDialogScript::OkButtonClicked);
}

void ObjectiveDialogScript::Start() {
    if (auto* level = scene().FindObjectOfType<GameplayScript>()) level->HideGameButtons();
}

void ObjectiveDialogScript::ShowObjectiveDialog() {
    if (ObjectiveDialog) ObjectiveDialog->SetActive(true);
    for (engine::GameObject* g : Objanim)
        if (g)
            if (auto* a = g->GetComponent<engine::Animator>()) {
                // Show and Close are written as a pair so that the two do not stay true together;
                // closing writes them the other way round.
                a->SetBool("Show", true);
                a->SetBool("Close", false);
            }
}

void ObjectiveDialogScript::HideObjectiveDialog() {
    if (ObjectiveDialog) ObjectiveDialog->SetActive(false);
}

void ObjectiveDialogScript::OkButtonClicked() {
    // The dialog reads the scheme with default 0 (none), the level controller with default 1.
    const int controls = engine().store().getInt(keys::kControls, 0);
    // At most one of these two is true. Under tilt, or with nothing stored, both are false and the
    // wheel and the side buttons all go off.
    const bool wheel = controls == codes::kControlsWheel;
    const bool buttons = controls == codes::kControlsButtons;
    if (Steering) Steering->SetActive(wheel);
    if (LeftButton) LeftButton->SetActive(buttons);
    if (RightButton) RightButton->SetActive(buttons);
    playButtonClick(*this);
    for (engine::GameObject* g : Objanim)
        if (g)
            if (auto* a = g->GetComponent<engine::Animator>()) {
                a->SetBool("Show", false);
                a->SetBool("Close", true);
            }
    if (auto* level = scene().FindObjectOfType<GameplayScript>()) level->ShowGameButtons();
    // From here on the pause menu accepts a pause; it refuses one while this flag is false.
    runState(engine()).isGameStarted = true;
    // Switching the object off at once would cut the closing animation short, so it stays up 1.5 s
    // more.
    Invoke("HideObjectiveDialog", kHideAfterS);
}

}  // namespace game
