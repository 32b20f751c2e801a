#pragma once
// The level's dialogs and the HUD pieces of its loop, over the driving HUD: the pause button,
// the objective dialog, the pause dialog, the level-complete dialog with its three stars and
// reward, the level-failed dialog, the rating prompt, the checkpoint offer, the "failImg" and
// "completeImg" banners, the please-wait picture and the result sounds. Every dialog button
// is big enough for a thumb, and reachable by keys and pad: arrows, Tab or the pad's d-pad
// move between a dialog's buttons, Return, Space or the pad's South button press the one
// picked. The level controller and the dialog components are made and wired here.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
class Button;
class Canvas;
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace game {

class GameCompleteScript;
class GameFailScript;
class GameplayScript;
class ObjectiveDialogScript;
class PauseMenuScript;
struct GameplayHud;

/// Moves a highlight between a dialog's buttons by keys or pad and presses the one picked.
/// Sits on the dialog's root, so it listens only while the dialog is up; of several dialogs
/// up at once (the rating prompt over the complete dialog) only the last one opened listens.
class DialogKeys final : public engine::Component {
public:
    /// The dialogs of one scene that are up, in the order they opened.
    using OpenDialogs = std::shared_ptr<std::vector<engine::Handle<DialogKeys>>>;
    OpenDialogs open;
    std::vector<engine::Handle<engine::Button>> buttons;    ///< in reading order
    std::vector<engine::Handle<engine::GameObject>> rings;  ///< the highlight of each button
    int focus = 0;                                          ///< the picked button
    int firstFocus = 0;  ///< picked each time the dialog comes up: the safe one
    /// Buttons that leave the level: the first press key only arms one (its highlight turns red
    /// and its label asks again), a second one while it is still picked presses it.
    std::vector<engine::Handle<engine::Button>> confirm;

    /// The button armed by a first press key; null when none is.
    engine::Button* armed() const { return armed_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void show();
    void disarm();
    engine::Handle<engine::Button> armed_;
    std::string armedLabel_;
};

struct LevelDialogs {
    engine::Handle<engine::Canvas> canvas;  ///< "LevelDialogs", over the HUD
    engine::Handle<GameplayScript> level;   ///< on "GameplayScript"
    engine::Handle<ObjectiveDialogScript> objective;
    engine::Handle<PauseMenuScript> pause;
    engine::Handle<GameCompleteScript> complete;
    engine::Handle<GameFailScript> fail;

    engine::Handle<engine::Button> pauseButton;  ///< "PauseButton", top right
    engine::Handle<engine::GameObject> objectiveDialog;
    engine::Handle<engine::Button> okButton;
    engine::Handle<engine::GameObject> pauseDialog;
    engine::Handle<engine::Button> resumeButton;
    engine::Handle<engine::Button> restartButton;  ///< in the pause dialog
    engine::Handle<engine::Button> pauseHomeButton;
    engine::Handle<engine::Button> keysButton;     ///< "KeysButton": shows the desktop's keys again
    engine::Handle<engine::GameObject> pauseKeys;  ///< "PauseKeys": those keys in the pause dialog
    engine::Handle<engine::GameObject> completeDialog;
    std::vector<engine::Handle<engine::GameObject>>
        stars;                                ///< "Star1".."Star3", hidden until earned
    engine::Handle<engine::Text> rewardText;  ///< "RewardCashText"
    engine::Handle<engine::Button> nextButton;
    engine::Handle<engine::Button> completeHomeButton;
    engine::Handle<engine::Button> completeRestartButton;  ///< a free drive's, in place of Next
    engine::Handle<engine::GameObject> failDialog;
    engine::Handle<engine::Button> failRestartButton;
    engine::Handle<engine::Button> failHomeButton;
    engine::Handle<engine::GameObject> rateDialog;  ///< "RateUsDialog"
    engine::Handle<engine::Button> likeButton;
    engine::Handle<engine::Button> laterButton;
    engine::Handle<engine::GameObject>
        offerDialog;  ///< "OfferDialog": back to the last checkpoint?
    engine::Handle<engine::Button> offerYesButton;
    engine::Handle<engine::Button> offerNoButton;
    engine::Handle<engine::Image> failBanner;           ///< on "failImg", switched off
    engine::Handle<engine::Image> completeBanner;       ///< on "completeImg", switched off
    engine::Handle<engine::GameObject> pleaseWait;      ///< "plzwait"
    engine::Handle<engine::AudioSource> failSound;      ///< "LevelFailSound"
    engine::Handle<engine::AudioSource> completeSound;  ///< "LevelCompleteSound"
};

/// Builds the dialogs over `hud` and the level controller driving them. `levelsTime` holds
/// the seconds of each level; `levelNo` is the level being played (for the objective text).
/// A free drive's objective promises no clock, and its finish dialog says the drive is done
/// and offers Restart and Home.
LevelDialogs buildLevelDialogs(engine::Scene& scene, const GameplayHud& hud,
                               std::vector<int> levelsTime, int levelNo, bool freeDrive = false);

/// Points the offer dialog's buttons at a bus's reset component (the one with the controls).
void bindOfferDialog(const LevelDialogs& dialogs, engine::Component& reset);

}  // namespace game
