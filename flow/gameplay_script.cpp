/*
 * Drives a level from its objective dialog to its result through flags in the engine's run state,
 * which other scripts share. Start resets those flags and loads the clock; Update does nothing
 * until isGameStarted is set, then counts down and fails the level when the time is gone. Each
 * kind of end passes through startEnd, which latches ended_ and schedules the banner, the
 * please-wait picture and the final step by name. That final step, ShowGameOver or
 * ShowGameComplete, opens the dialog, and only the latter pays, unlocks and asks for a rating.
 */
#include "flow/gameplay_script.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/app_services.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/objective_dialog_script.h"
#include "flow/pause_menu_script.h"
#include "rules/cash_step.h"
#include "rules/game_constants.h"
#include "rules/level_numbers.h"
#include "rules/run_state.h"

namespace game {

namespace {
constexpr float kPleaseWaitAfterS = 1.0f;  ///< banner alone, then the please-wait picture
// Counted from the start of the end sequence, not from the please-wait picture, which therefore
// stands for one second.
constexpr float kDialogAfterS = 2.0f;      ///< then the result dialog
constexpr float kFailedTimeScale = 0.01f;  ///< the world behind the failed dialog crawls on
constexpr int kRewardPerLevel = 500;
}  // namespace

// Every step this class passes to Invoke is listed here under the same name; a rename has to
// change both strings.
void GameplayScript::Describe(engine::TypeInfo& t) {
    t.op("HideGameButtons", &GameplayScript::HideGameButtons)
        .op("ShowGameButtons", &GameplayScript::ShowGameButtons)
        .op("GameFailforAdsCalling", &GameplayScript::GameFailforAdsCalling)
        .op("GameCompleteforAdsCalling", &GameplayScript::GameCompleteforAdsCalling)
        .op("PleaseWaitImage", &GameplayScript::PleaseWaitImage)
        .op("AdsCalling", &GameplayScript::AdsCalling)
        .op("ShowGameOver", &GameplayScript::ShowGameOver)
        .op("ShowGameComplete", &GameplayScript::ShowGameComplete)
        .op("time", &GameplayScript::time)
        .op("LikeButtonClicked", &GameplayScript::LikeButtonClicked)
        .op("LaterButtonClicked", &GameplayScript::LaterButtonClicked)
        .op("btn", &GameplayScript::btn);
}

void GameplayScript::Awake() {
    engine().resources().instantiate("offroad", scene());
}

// The run state outlives the scene, so whatever the previous level left in it has to be cleared
// here. With an empty levelsTime the clock keeps its earlier value.
void GameplayScript::Start() {
    if (auto* objective = scene().FindObjectOfType<ObjectiveDialogScript>())
        objective->ShowObjectiveDialog();
    RunState& rs = runState(engine());
    // Fixed once for the whole scene; the end sequence uses this copy, so a later change to the
    // stored level cannot shift the reward or the unlock.
    level_ = playedLevel(engine().store().getInt(keys::kCurrentLevel, 1));
    rs.isGameStarted = false;
    rs.isGameComplete = false;
    // Everything a level owns starts afresh with it: the delayed fail zones' latch and the
    // checkpoint record with its reset request.
    rs.fail = false;
    rs.video = false;
    rs.hasCheckpoint = false;
    ended_ = false;
    HideGameButtons();
    // A level past the table plays on the last entry's time (and so does the last level).
    if (!levelsTime.empty())
        rs.currentTime = float(levelsTime[size_t(std::min(level_, int(levelsTime.size())) - 1)]);
}

void GameplayScript::Update() {
    RunState& rs = runState(engine());
    if (!rs.isGameStarted) return;
    // A frame that counts down returns here, so running out is noticed on the next one: 0.01 s
    // left minus a 0.016 s frame gives -0.006, shown as "0 : 00", and the following frame fails
    // the level. Pausing holds back both the countdown and the failure. With timeMode off, a
    // positive clock simply stands still.
    if (rs.currentTime > 0 && !rs.isGamePaused && rs.timeMode) {
        rs.currentTime -= engine().time().deltaTime;
        if (TimeText) TimeText->text = ToMinuteSeconds(rs.currentTime);
        return;
    }
    if (!rs.isGameComplete && rs.currentTime <= 0 && !rs.isGamePaused) {
        engine::logInfo("level", "timeEnd");
        failLevel("time");
        // Set at once rather than two seconds later in ShowGameOver, so this branch runs, and
        // logs, only once.
        rs.isGameComplete = true;
    }
}

std::string GameplayScript::ToMinuteSeconds(float seconds) {
    const int s = int(seconds);  // toward zero
    // A remainder of 9 or less gets a leading zero: 69 seconds give 1 and 9, shown as "1 : 09".
    const int minutes = s / 60, rest = s % 60;
    return std::to_string(minutes) + (rest <= 9 ? " : 0" : " : ") + std::to_string(rest);
}

void GameplayScript::HideGameButtons() {
    for (engine::GameObject* g : GameButtons)
        if (g) g->SetActive(false);
}

// Everything is switched on first and the controls of the other schemes are then taken away, so a
// change of scheme leaves nothing hidden from the old one. The wheel scheme hides 0 and 1 and
// keeps 2; tilt hides all three. A missing setting counts as the button scheme, and an unknown
// value leaves every control shown.
void GameplayScript::ShowGameButtons() {
    for (engine::GameObject* g : GameButtons)
        if (g) g->SetActive(true);
    auto hide = [this](size_t i) {
        // The list is filled from outside and may be short or hold nulls, so both are checked.
        if (i < GameButtons.size() && GameButtons[i]) GameButtons[i]->SetActive(false);
    };
    switch (engine().store().getInt(keys::kControls, codes::kControlsButtons)) {
        case codes::kControlsButtons:
            hide(2);
            break;
        case codes::kControlsWheel:
            hide(1), hide(0);
            break;
        case codes::kControlsTilt:
            hide(1), hide(0), hide(2);
            break;
        default:
            break;
    }
}

// Switches the Image component and leaves its object as it is. A missing object or component is
// passed over, so the end sequence goes on without its banner.
void GameplayScript::setBanner(const char* objectName, bool on) {
    if (engine::GameObject* g = scene().Find(objectName))
        if (auto* img = g->GetComponent<engine::Image>()) img->setEnabled(on);
}

void GameplayScript::play(const char* objectName) {
    if (engine::GameObject* g = scene().Find(objectName))
        if (auto* src = g->GetComponent<engine::AudioSource>()) src->Play();
}

void GameplayScript::setShow(const std::vector<engine::Handle<engine::GameObject>>& parts,
                             bool show) {
    for (engine::GameObject* g : parts)
        if (g)
            if (auto* a = g->GetComponent<engine::Animator>()) a->SetBool("Show", show);
}

// A level ends once: whichever of time-out, fail zone or finish comes first wins, and every
// later call starts nothing (a finish just after a fail zone must not pay and unlock behind
// the failed dialog).
void GameplayScript::startEnd(const char* bannerName, const char* lastStep) {
    // Callers test this latch before coming here, and only Start clears it again.
    ended_ = true;
    setBanner(bannerName, true);
    HideGameButtons();
    Invoke("PleaseWaitImage", kPleaseWaitAfterS);
    Invoke("AdsCalling", kDialogAfterS);
    Invoke(lastStep, kDialogAfterS);
}

void GameplayScript::GameFailforAdsCalling() {
    failLevel("zone");
}

void GameplayScript::failLevel(std::string_view reason) {
    if (ended_) return;
    engine::logInfo("level", "fail");
    // Kept in a field because ShowGameOver runs two seconds later by name and takes no argument.
    failReason_ = std::string(reason);
    startEnd("failImg", "ShowGameOver");
}

void GameplayScript::GameCompleteforAdsCalling() {
    if (ended_) return;
    startEnd("completeImg", "ShowGameComplete");
}

void GameplayScript::PleaseWaitImage() {
    // One step serves both endings, so it looks at both banners and turns off whichever is lit.
    for (const char* name : {"failImg", "completeImg"})
        if (engine::GameObject* g = scene().Find(name))
            if (auto* img = g->GetComponent<engine::Image>(); img && img->enabled())
                img->setEnabled(false);
    if (plzwait) plzwait->SetActive(true);
}

void GameplayScript::AdsCalling() {
    if (plzwait) plzwait->SetActive(false);
}

void GameplayScript::ShowGameOver() {
    play("LevelFailSound");
    runState(engine()).isGameComplete = true;
    HideGameButtons();
    if (GameFailDialog) GameFailDialog->SetActive(true);
    setShow(failanim, true);
    engine().time().timeScale = kFailedTimeScale;
    engine::logInfo("level", "GameOver");
    engine().emit("level_failed", {{"level", level_}, {"reason", failReason_}});
}

void GameplayScript::ShowGameComplete() {
    play("LevelCompleteSound");
    auto& store = engine().store();
    // Everything below is for the level this scene plays, as the clock and the stars are: the
    // stored "CurrentLevel" may lie past the last level (Next on it stores 11).
    const int level = level_;
    const int total = store.getInt(keys::kTotalLevels, 1);
    // Only finishing the newest unlocked level opens another: with a total of 3, level 3 raises it
    // to 4, while replaying level 2 changes nothing. The saturating sum keeps a huge stored total
    // from overflowing.
    if (!freeDrive && level == total)
        store.setInt(keys::kTotalLevels, engine::saturatingAdd(total, 1));
    if (ssound) ssound->SetActive(false);
    runState(engine()).isGameComplete = true;
    if (GameCompleteDialog) GameCompleteDialog->SetActive(true);
    setShow(companim, true);
    Invoke("time", 0.7f);
    if (!freeDrive) {
        const int reward = levelReward(level);
        if (RewardCashText) RewardCashText->text = std::to_string(reward) + " xp";
        AddCash(reward);
    }
    // Switched off first, so the prompt appears only when the conditions below all hold.
    if (RateUsDialog) RateUsDialog->SetActive(false);
    const std::string shownKey = keys::alreadyShowed(level);
    const bool ratingLevel = level == 1 || level == 3 || level == 5 || level == 7 || level == 9;
    // The prompt is limited by two stored marks: kAlreadyRated ends it for good, and the level's
    // own key, 1 when absent, becomes 2 once shown, so each of these levels asks at most once.
    if (!freeDrive && ratingLevel && store.getInt(keys::kAlreadyRated, 0) == 0 &&
        store.getInt(shownKey, 1) == 1) {
        if (RateUsDialog) RateUsDialog->SetActive(true);
        store.setInt(shownKey, 2);
    }
    // A single request placed after the unlock, the reward and the prompt's mark, so that one save
    // covers them together.
    store.requestSave();
    // The world stays frozen behind the dialog until one of its buttons puts the time scale back.
    engine().time().timeScale = 0.0f;
}

int GameplayScript::levelReward(int level) {
    // Level 3 pays 1500. The product saturates, so an extreme level number cannot wrap to a
    // negative reward.
    return engine::saturatingMul(level, kRewardPerLevel);
}

void GameplayScript::time() {
    engine().time().timeScale = 0.0f;
}

void GameplayScript::AddCash(int cashWin) {
    addCashStep(engine(), xptext, cashWin, "level_reward");
}

void GameplayScript::LikeButtonClicked() {
    auto& store = engine().store();
    // Pressing Like is what counts as rated. The mark is stored, and its save requested, before
    // the app hands over to the store page.
    store.setInt(keys::kAlreadyRated, 1);
    store.requestSave();
    play("buttonclick");
    if (RateUsDialog) RateUsDialog->SetActive(false);
    engine().service<engine::AppServices>().OpenURL("market://details?id=" + storeId);
}

// Leaves kAlreadyRated unset, so another rating level can ask again, though this one will not.
void GameplayScript::LaterButtonClicked() {
    play("buttonclick");
    if (RateUsDialog) RateUsDialog->SetActive(false);
}

void GameplayScript::btn() {
    // Drops only the request; hasCheckpoint is untouched, so the recorded checkpoint remains.
    runState(engine()).video = false;
}

}  // namespace game
