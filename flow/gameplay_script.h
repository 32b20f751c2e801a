#pragma once
// The level controller: opens the objective dialog, counts the level's time down in career
// play and shows it, and runs the one end of the level (time-out or a fail zone: the failure
// sequence; the finish zone: the completion sequence with its reward, unlock and rating
// prompt). It also shows and hides the driving controls for the stored control scheme.
// Reads "CurrentLevel", "Controls", "totalLevels", "AlreadyRated", "Already<n>Showed";
// writes "totalLevels", "UserCash", "AlreadyRated", "Already<n>Showed", all for the level the
// scene plays (the stored "CurrentLevel" held to the career's levels).

#include <string>
#include <string_view>
#include <vector>

#include "flow/store_links.h"
#include "rules/level_controls.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class GameplayScript final : public LevelController {
public:
    /// The driving controls: 0 and 1 the steer buttons (button scheme only), 2 the steering
    /// wheel (wheel scheme only), the rest shown with every scheme.
    std::vector<engine::GameObject*> GameButtons;
    /// Seconds allowed per level; element k belongs to level k+1.
    std::vector<int> levelsTime;
    std::vector<engine::GameObject*> failanim;  ///< level-failed dialog parts, each animated
    std::vector<engine::GameObject*> companim;  ///< level-complete dialog parts, each animated
    engine::Text* RewardCashText = nullptr;     ///< "<reward> xp" in the complete dialog
    engine::Text* TimeText = nullptr;           ///< the HUD clock
    engine::Text* xptext = nullptr;             ///< the HUD cash, refreshed by the reward
    engine::GameObject* ssound = nullptr;       ///< the level's sound, off once completed
    engine::GameObject* plzwait = nullptr;      ///< please-wait picture
    engine::GameObject* GameCompleteDialog = nullptr;
    engine::GameObject* GameFailDialog = nullptr;
    engine::GameObject* RateUsDialog = nullptr;  ///< like / later
    /// The game's store identifier, for the rating link: the one the main menu's rate button
    /// uses too.
    std::string storeId{store_links::kStoreId};
    /// Free drive: reaching the finish ends the drive but earns no career progress (no level
    /// reward, no unlock, no stars, no rating prompt); the stops still pay.
    bool freeDrive = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& t);

    void HideGameButtons();
    void ShowGameButtons();
    /// Starts the failure sequence, reported as a fail zone.
    void GameFailforAdsCalling() override;
    /// Starts the failure sequence for `reason` ("time" or "zone"); only the level's first end
    /// starts anything.
    void failLevel(std::string_view reason);
    /// Starts the completion sequence (unless the level has already ended).
    void GameCompleteforAdsCalling() override;
    void PleaseWaitImage();
    void AdsCalling();
    void ShowGameOver();
    void ShowGameComplete();
    void time();
    void LikeButtonClicked();
    void LaterButtonClicked();
    /// Ends a checkpoint reset request.
    void btn() override;

    /// Whether an end sequence (failure or completion) has started in this level.
    bool endSequenceStarted() const { return ended_; }
    /// The level this scene plays.
    int level() const { return level_; }

    /// The cash a completed career level pays.
    static int levelReward(int level);

    /// "m : ss" of `seconds` truncated toward zero: 125.7 gives "2 : 05".
    static std::string ToMinuteSeconds(float seconds);

private:
    void AddCash(int cashWin);
    void startEnd(const char* bannerName, const char* lastStep);
    void setBanner(const char* objectName, bool on);
    void play(const char* objectName);
    void setShow(const std::vector<engine::GameObject*>& parts, bool show);

    int level_ = 1;
    bool ended_ = false;
    std::string failReason_ = "zone";
};

}  // namespace game
