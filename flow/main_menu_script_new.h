#pragma once
// What the main menu's buttons do, with its rate and exit dialogs: the mode picked is saved,
// the settings panel opens on the page that fits, and at every start of the menu the music
// switch is set again from the player's own sound choice. Reads and writes "ShowRateDialog",
// "AlreadyRated", "sound", "sound2" and "SelectedMode"; sets the run's timeMode.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Animator;
}

namespace game {

class MainMenuScriptNew final : public engine::Component {
public:
    engine::Handle<engine::GameObject> MainMenuButtons;  ///< hidden while a dialog is up
    engine::Handle<engine::GameObject> RateUsDialog;
    engine::Handle<engine::GameObject> ExitDialog;
    engine::Handle<engine::Animator> Objanim;          ///< rate dialog, "Show" / "Close"
    engine::Handle<engine::Animator> Exitanim;         ///< exit dialog, "Show" / "Close"
    engine::Handle<engine::GameObject> SettingMode;    ///< the settings panel
    engine::Handle<engine::GameObject> panellMain;     ///< its page opened by Settings
    engine::Handle<engine::GameObject> panellMode;     ///< its page after a mode choice
    engine::Handle<engine::GameObject> ModeSelection;  ///< career / free-drive buttons

    /// The game's own store page is "market://details?id=" + storeId.
    std::string storeId;
    /// The publisher's page is "market://search?q=pub:" + publisherName.
    std::string publisherName;

    static void Describe(engine::TypeInfo& t);
    void Start() override;
    void Update() override;

    void ShowRateDialog();
    void LikeButtonClicked();
    void LaterButtonClicked();
    void ShowExitDialog();
    void QuitButtonClicked();
    void YesButtonClicked();
    void NoButtonClicked();
    void exitrate();
    void CarrierModeClicked();
    void FreeModeClicked();
    void PlayButtonClicked();
    void OnSettingClicked();
    void BackButtonClicked();
    void MoreAppsButtonClicked();

private:
    void click();
    void openModePage(int mode, bool career);
};

}  // namespace game
