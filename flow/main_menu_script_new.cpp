#include "flow/main_menu_script_new.h"

#include <cctype>

#include "engine/anim/animator.h"
#include "engine/core/app_services.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/input/bindings.h"
#include "flow/menu_actions.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"

namespace game {

namespace {
void setActive(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

// A name as it may stand in a link's query: letters, digits and -_.~ as they are, anything
// else (a blank in a publisher's name) as %XX.
std::string linkQuery(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

void MainMenuScriptNew::Describe(engine::TypeInfo& t) {
    t.op("ShowRateDialog", &MainMenuScriptNew::ShowRateDialog)
        .op("LikeButtonClicked", &MainMenuScriptNew::LikeButtonClicked)
        .op("LaterButtonClicked", &MainMenuScriptNew::LaterButtonClicked)
        .op("ShowExitDialog", &MainMenuScriptNew::ShowExitDialog)
        .op("QuitButtonClicked", &MainMenuScriptNew::QuitButtonClicked)
        .op("YesButtonClicked", &MainMenuScriptNew::YesButtonClicked)
        .op("NoButtonClicked", &MainMenuScriptNew::NoButtonClicked)
        .op("exitrate", &MainMenuScriptNew::exitrate)
        .op("CarrierModeClicked", &MainMenuScriptNew::CarrierModeClicked)
        .op("FreeModeClicked", &MainMenuScriptNew::FreeModeClicked)
        .op("PlayButtonClicked", &MainMenuScriptNew::PlayButtonClicked)
        .op("OnSettingClicked", &MainMenuScriptNew::OnSettingClicked)
        .op("BackButtonClicked", &MainMenuScriptNew::BackButtonClicked)
        .op("MoreAppsButtonClicked", &MainMenuScriptNew::MoreAppsButtonClicked);
}

void MainMenuScriptNew::click() {
    playButtonClick(scene());
}

void MainMenuScriptNew::Start() {
    engine().time().timeScale = 1.0f;
    setActive(MainMenuButtons, true);
    auto& store = engine().store();
    // Every start counts, returns home included; the rate dialog comes up on every second
    // one until the player has liked the game once.
    const int starts = store.getInt(keys::kShowRateDialog, 1);
    if (starts % 2 == 0 && store.getInt(keys::kAlreadyRated, 0) == 0) ShowRateDialog();
    store.setInt(keys::kShowRateDialog, engine::saturatingAdd(starts, 1));
    store.setInt(keys::kSound, store.getInt(keys::kSound2, codes::kSoundOn) == codes::kSoundOn
                                   ? codes::kSoundOn
                                   : codes::kSoundOff);
}

void MainMenuScriptNew::Update() {
    // The device back key; a gamepad's B or Back is the same key here.
    if (engine::actionPressed(engine().input(), engine::Action::MenuBack)) ShowExitDialog();
}

void MainMenuScriptNew::ShowRateDialog() {
    // A dialog closed less than 1.5 s ago still has its deactivation pending: opening one now
    // must not let that timer blank the menu a moment later.
    CancelInvoke("exitrate");
    setActive(RateUsDialog, true);
    animateDialogPart(Objanim, true);
    setActive(MainMenuButtons, false);
}

void MainMenuScriptNew::LikeButtonClicked() {
    click();
    engine().store().setInt(keys::kAlreadyRated, 1);
    setActive(RateUsDialog, false);
    animateDialogPart(Objanim, false);
    setActive(MainMenuButtons, true);
    Invoke("exitrate", 1.5f);
    engine().service<engine::AppServices>().OpenURL("market://details?id=" + linkQuery(storeId));
}

void MainMenuScriptNew::LaterButtonClicked() {
    click();
    animateDialogPart(Objanim, false);
    setActive(MainMenuButtons, true);
    Invoke("exitrate", 1.5f);
}

void MainMenuScriptNew::ShowExitDialog() {
    CancelInvoke("exitrate");
    setActive(ExitDialog, true);
    animateDialogPart(Exitanim, true);
    setActive(MainMenuButtons, false);
}

void MainMenuScriptNew::QuitButtonClicked() {
    click();
    ShowExitDialog();
}

void MainMenuScriptNew::YesButtonClicked() {
    click();
    engine().service<engine::AppServices>().Quit();
}

void MainMenuScriptNew::NoButtonClicked() {
    click();
    animateDialogPart(Exitanim, false);
    setActive(MainMenuButtons, true);
    Invoke("exitrate", 1.5f);
}

void MainMenuScriptNew::exitrate() {
    setActive(RateUsDialog, false);
    setActive(ExitDialog, false);
}

void MainMenuScriptNew::openModePage(int mode, bool career) {
    engine().store().setInt(keys::kSelectedMode, mode);
    setActive(SettingMode, true);
    setActive(panellMain, false);
    setActive(panellMode, true);
    runState(engine()).timeMode = career;
}

void MainMenuScriptNew::CarrierModeClicked() {
    click();
    openModePage(codes::kModeCareer, true);
}

void MainMenuScriptNew::FreeModeClicked() {
    click();
    openModePage(codes::kModeFree, false);
}

void MainMenuScriptNew::PlayButtonClicked() {
    // Play is career by another door: it opens the mode page too, so its OK leads on to the
    // garage instead of just closing the panel.
    click();
    openModePage(codes::kModeCareer, true);
}

void MainMenuScriptNew::OnSettingClicked() {
    click();
    setActive(panellMode, false);
    setActive(panellMain, true);
    setActive(SettingMode, true);
}

void MainMenuScriptNew::BackButtonClicked() {
    click();
    setActive(ModeSelection, false);
}

void MainMenuScriptNew::MoreAppsButtonClicked() {
    click();
    engine().service<engine::AppServices>().OpenURL("market://search?q=pub:" +
                                                    linkQuery(publisherName));
}

}  // namespace game
