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
    using OpenDialogs = std::shared_ptr<std::vector<DialogKeys*>>;
    OpenDialogs open;
    std::vector<engine::Button*> buttons;    ///< in reading order
    std::vector<engine::GameObject*> rings;  ///< the highlight of each button
    int focus = 0;                           ///< the picked button
    int firstFocus = 0;                      ///< picked each time the dialog comes up: the safe one
    /// Buttons that leave the level: the first press key only arms one (its highlight turns red
    /// and its label asks again), a second one while it is still picked presses it.
    std::vector<engine::Button*> confirm;

    /// The button armed by a first press key; null when none is.
    engine::Button* armed() const { return armed_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void show();
    void disarm();
    engine::Button* armed_ = nullptr;
    std::string armedLabel_;
};

struct LevelDialogs {
    engine::Canvas* canvas = nullptr;  ///< "LevelDialogs", over the HUD
    GameplayScript* level = nullptr;   ///< on "GameplayScript"
    ObjectiveDialogScript* objective = nullptr;
    PauseMenuScript* pause = nullptr;
    GameCompleteScript* complete = nullptr;
    GameFailScript* fail = nullptr;

    engine::Button* pauseButton = nullptr;  ///< "PauseButton", top right
    engine::GameObject* objectiveDialog = nullptr;
    engine::Button* okButton = nullptr;
    engine::GameObject* pauseDialog = nullptr;
    engine::Button* resumeButton = nullptr;
    engine::Button* restartButton = nullptr;  ///< in the pause dialog
    engine::Button* pauseHomeButton = nullptr;
    engine::Button* keysButton = nullptr;     ///< "KeysButton": shows the desktop's keys again
    engine::GameObject* pauseKeys = nullptr;  ///< "PauseKeys": those keys in the pause dialog
    engine::GameObject* completeDialog = nullptr;
    std::vector<engine::GameObject*> stars;  ///< "Star1".."Star3", hidden until earned
    engine::Text* rewardText = nullptr;      ///< "RewardCashText"
    engine::Button* nextButton = nullptr;
    engine::Button* completeHomeButton = nullptr;
    engine::Button* completeRestartButton = nullptr;  ///< a free drive's, in place of Next
    engine::GameObject* failDialog = nullptr;
    engine::Button* failRestartButton = nullptr;
    engine::Button* failHomeButton = nullptr;
    engine::GameObject* rateDialog = nullptr;  ///< "RateUsDialog"
    engine::Button* likeButton = nullptr;
    engine::Button* laterButton = nullptr;
    engine::GameObject* offerDialog = nullptr;  ///< "OfferDialog": back to the last checkpoint?
    engine::Button* offerYesButton = nullptr;
    engine::Button* offerNoButton = nullptr;
    engine::Image* failBanner = nullptr;           ///< on "failImg", switched off
    engine::Image* completeBanner = nullptr;       ///< on "completeImg", switched off
    engine::GameObject* pleaseWait = nullptr;      ///< "plzwait"
    engine::AudioSource* failSound = nullptr;      ///< "LevelFailSound"
    engine::AudioSource* completeSound = nullptr;  ///< "LevelCompleteSound"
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
