/*
 * A pause has two stages: PauseButtonClicked sets isGamePaused and opens the dialog, then the
 * delayed time stops the clock. ResumeButtonClicked undoes both and has dia switch the dialog off
 * after its closing animation. Update drives these from the pause action and from a return to the
 * game. Restart and Home leave the scene, so they clear the flag and have the time scale restored
 * without going through the resume.
 */
#include "flow/pause_menu_script.h"

#include "engine/anim/animator.h"
#include "engine/core/app_services.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/bindings.h"
#include "flow/gameplay_script.h"
#include "flow/objective_dialog_script.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"

namespace game {

namespace {
constexpr float kFreezeAfterS = 1.0f;  ///< the world runs on while the dialog animates in
constexpr float kCloseAfterS = 0.5f;   ///< the dialog animates out before it goes
}  // namespace

// The music object survives scene loads, so it has to be destroyed here or it would carry on into
// the main menu. The time scale is put back because a paused level can leave it at 0.
void goHome(engine::Component& from) {
    engine::Engine& eng = from.engine();
    eng.time().timeScale = 1.0f;
    runState(eng).BGG = true;
    if (engine::GameObject* music = from.scene().FindWithTag("Music")) from.scene().Destroy(*music);
    eng.scenes().LoadScene(scenes::kMainMenu);
}

void PauseMenuScript::Describe(engine::TypeInfo& t) {
    t.op("PauseButtonClicked", &PauseMenuScript::PauseButtonClicked)
        .op("ShowPauseDailog", &PauseMenuScript::ShowPauseDailog)
        .op("time", &PauseMenuScript::time)
        .op("ResumeButtonClicked", &PauseMenuScript::ResumeButtonClicked)
        .op("HidePauseDialog", &PauseMenuScript::HidePauseDialog)
        .op("dia", &PauseMenuScript::dia)
        .op("RestartButtonClicked", &PauseMenuScript::RestartButtonClicked)
        .op("HomeButtonClicked", &PauseMenuScript::HomeButtonClicked);
}

// A dialog under an inactive parent does not count as up, and null entries are passed over.
bool PauseMenuScript::otherDialogUp() const {
    for (const engine::GameObject* g : otherDialogs)
        if (g && g->activeInHierarchy()) return true;
    return false;
}

void PauseMenuScript::Update() {
    // The player left the game for a while: the level waits for them behind the dialog.
    if (engine().service<engine::AppServices>().backFromBackground) {
        // Returning right after this keeps a pause press in the same frame from resuming at once.
        // If the game was already paused, the guard in PauseButtonClicked makes the call do
        // nothing.
        PauseButtonClicked();
        return;
    }
    const engine::Input& in = engine().input();
    if (!engine::actionPressed(in, engine::Action::Pause)) return;
    if (otherDialogUp()) return;
    if (runState(engine()).isGamePaused)
        ResumeButtonClicked();
    else
        PauseButtonClicked();
}

void PauseMenuScript::PauseButtonClicked() {
    // Under the objective dialog, or once the level is ending, there is nothing to pause.
    auto* level = scene().FindObjectOfType<GameplayScript>();
    RunState& rs = runState(engine());
    if (!rs.isGameStarted || rs.isGamePaused || (level && level->endSequenceStarted()) ||
        otherDialogUp())
        return;
    playButtonClick(*this);
    if (level) level->HideGameButtons();
    rs.isGamePaused = true;
    engine::logInfo("pause", "PauseButtonClicked");
    ShowPauseDailog();
}

void PauseMenuScript::ShowPauseDailog() {
    if (PauseDialog) PauseDialog->SetActive(true);
    for (engine::GameObject* g : pauseanim)
        if (g)
            if (auto* a = g->GetComponent<engine::Animator>()) {
                engine::logDebug("pause", "pauseAnim");
                a->SetBool("Show", true);
                a->SetBool("Close", false);
            }
    // A pause at 0 s stops time at 1 s; a resume at 0.4 s cancels this call, so that stop does not
    // come.
    Invoke("time", kFreezeAfterS);
}

void PauseMenuScript::time() {
    engine().time().timeScale = 0.0f;
}

void PauseMenuScript::ResumeButtonClicked() {
    RunState& rs = runState(engine());
    if (!rs.isGamePaused) return;
    // A resume before the freeze came must not be frozen by it afterwards.
    CancelInvoke("time");
    HidePauseDialog();
    playButtonClick(*this);
    if (auto* level = scene().FindObjectOfType<GameplayScript>()) level->ShowGameButtons();
    rs.isGameStarted = true;
    rs.isGamePaused = false;
    if (rs.ok && startEngin) startEngin->SetActive(false);
}

void PauseMenuScript::HidePauseDialog() {
    // The clock runs again before the animators get their closing flags, so the closing does not
    // start on stopped time.
    engine().time().timeScale = 1.0f;
    for (engine::GameObject* g : pauseanim)
        if (g)
            if (auto* a = g->GetComponent<engine::Animator>()) {
                a->SetBool("Close", true);
                a->SetBool("Show", false);
            }
    Invoke("dia", kCloseAfterS);
}

void PauseMenuScript::dia() {
    if (PauseDialog) PauseDialog->SetActive(false);
}

void PauseMenuScript::RestartButtonClicked() {
    playButtonClick(*this);
    // The run state comes from the engine, not the scene, so the reload is not relied on to clear
    // it: a flag left true would make PauseButtonClicked refuse the next pause.
    runState(engine()).isGamePaused = false;
    engine().time().timeScale = 1.0f;
    engine().scenes().ReloadScene();
}

void PauseMenuScript::HomeButtonClicked() {
    playButtonClick(*this);
    runState(engine()).isGamePaused = false;
    goHome(*this);
}

}  // namespace game
