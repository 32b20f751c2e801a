/*
 * Builds the level's dialogs, banners, pause button and result sounds on one canvas and wires them
 * to the scripts that run the level. DialogBuilder makes each dialog hidden, with an animated
 * panel and a row of buttons, and registers those buttons with the DialogKeys on the dialog's
 * root. The DialogKeys of one build share a list of open dialogs, and only the last in it reacts
 * to keys. buildLevelDialogs ends by handing the scripts the HUD objects and dialogs they switch;
 * the offer's buttons get their listeners later, through bindOfferDialog.
 */
#include "scenes/level_dialogs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/anim_presets.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/input/bindings.h"
#include "engine/ui/ui_builder.h"
#include "flow/game_complete_script.h"
#include "flow/game_fail_script.h"
#include "flow/gameplay_script.h"
#include "flow/objective_dialog_script.h"
#include "flow/pause_menu_script.h"
#include "rules/run_state.h"
#include "scenes/gameplay_hud.h"
#include "scenes/hud_kit.h"
#include "scenes/hud_palette.h"

namespace game {

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::Text;
using engine::Vec2;
using engine::Vec4;
namespace ui = engine::ui;

namespace {

// Canvas units of the 1280x720 reference; the dialogs sit in the middle, so they fit 4:3 and
// phone windows alike.
constexpr Vec2 kDialogSize{700, 420};
// Still wide enough for two standard buttons, which take 2 * 190 + 24 = 404 units.
constexpr Vec2 kSmallDialogSize{560, 300};
constexpr Vec2 kDialogButton{190, 84};  ///< every dialog button: a thumb's width and more
constexpr float kButtonGap = 24;
constexpr Vec2 kPauseDialogButton{132, 84};  ///< the pause dialog's four, narrower to fit a row
constexpr float kPauseButton = 80;           ///< square, beside reset and camera at the top right
// Comes to 224: the 24 margin, then two 80-unit buttons with a 20 gap after each.
constexpr float kPauseInset = 24 + 2 * (80 + 20);
constexpr int kDialogSort = 10;  ///< over the HUD

using hud_palette::kAccent;
using hud_palette::kArmed;
using hud_palette::kFailRed;
using hud_palette::kFocus;
using hud_palette::kIcon;
using hud_palette::kStarDim;
// The dialogs' own shades under short names. The palette also has a kPanel, kButtonFace and kGo
// for the HUD, with other values, so those must not be pulled in by a using line here.
constexpr Vec4 kBackdrop = hud_palette::kDialogBackdrop;
constexpr Vec4 kPanel = hud_palette::kDialogPanel;
constexpr Vec4 kButtonFace = hud_palette::kDialogButtonFace;
constexpr Vec4 kGo = hud_palette::kDialogGo;

// The HUD's lettering, but a dialog's words may run onto a second line.
Text& label(ui::Parent parent, std::string name, const ui::Layout& layout, std::string text,
            float size, Vec4 color = kIcon) {
    Text& t = hud_kit::label(parent, std::move(name), layout, std::move(text), size, color);
    t.wrap = true;
    return t;
}

// Shows a text only while the image it sits on is switched on: a banner is switched by its
// image component, and its words must go with it.
class FollowImage final : public engine::Component {
public:
    engine::Handle<Image> image;
    engine::Handle<Text> text;
    // Copies the state each time it runs, so code that shows or hides a banner only has to switch
    // the image.
    void LateUpdate() override {
        if (image && text) text->setEnabled(image->enabled());
    }
};

// A short tune: notes of `freqs` one after another, each `noteS` long, the last three times as
// long, with a soft decay. Its samples are made when it first sounds.
std::shared_ptr<engine::AudioClip> tune(const char* name, std::vector<float> freqs, float noteS) {
    const int rate = engine::AudioClip::kSampleRate;
    const int per = int(noteS * float(rate));
    // The last note counts three times, hence the two extra lengths: four notes of 0.22 s make 6 *
    // 0.22 = 1.32 s. This must agree with the number of samples the loop below pushes.
    const int frames = per * (int(freqs.size()) + 2);
    // The notes are captured by value because the samples may be made long after this call has
    // returned.
    return std::make_shared<engine::AudioClip>(name, 1, frames, [freqs, per, frames] {
        constexpr int rate = engine::AudioClip::kSampleRate;
        std::vector<float> out;
        out.reserve(size_t(frames));
        int n = 0;
        for (float f : freqs) {
            // The last note is found by counting, not by its pitch, so a tune may repeat a
            // frequency.
            const bool last = ++n == int(freqs.size());
            const int len = last ? per * 3 : per;
            for (int i = 0; i < len; ++i) {
                const float t = float(i) / float(rate);
                // Time restarts at 0 for each note. The first factor rises from 0 to 1 in 5 ms,
                // which avoids a click at the start; the second fades the note, more slowly for
                // the last one so that it rings out.
                const float env = std::min(1.0f, t * 200.0f) * std::exp(-t * (last ? 2.5f : 6.0f));
                // The note itself plus its octave at 30 percent. The sum stays within 1.3, so
                // after the 0.3 gain a sample is at most 0.39 and cannot clip.
                const float w = std::sin(6.2831853f * f * t) + 0.3f * std::sin(12.566371f * f * t);
                out.push_back(0.3f * env * w);
            }
        }
        return out;
    });
}

// Gives `parent` a child with an audio source for the named clip. The tune is made and registered
// only if no clip of that name can be loaded; otherwise the existing clip is used and `freqs` and
// `noteS` have no effect, so a different tune needs a different name.
engine::AudioSource& resultSound(GameObject& parent, const char* objectName, const char* clipName,
                                 std::initializer_list<float> freqs, float noteS) {
    engine::Engine& eng = parent.scene().engine();
    if (!eng.resources().load<engine::AudioClip>(clipName)) {
        auto made = tune(clipName, freqs, noteS);
        eng.resources().addAsset<engine::AudioClip>(clipName, [made] { return made; });
    }
    GameObject& g = parent.scene().CreateGameObject(objectName, &parent.transform());
    auto& s = g.AddComponent<engine::AudioSource>();
    // The sound belongs to a result, so it must stay silent until a script plays it.
    s.playOnAwake = false;
    s.clip = eng.resources().load<engine::AudioClip>(clipName);
    return s;
}

// Holds references only, so it must not outlive the scene, sprites and canvas it was given.
struct DialogBuilder {
    engine::Scene& scene;
    engine::UiSprites& sprites;
    engine::Canvas& canvas;

    /// A full-screen backdrop that takes every touch, and the dialog panel on it, animated.
    GameObject& dialog(const char* name, Vec2 size, const char* title, Vec4 titleColor,
                       GameObject*& panelOut) {
        // The backdrop is the dialog's root: switching it on or off takes the panel, its buttons
        // and the DialogKeys along.
        Image& back = ui::makeImage(canvas, name, ui::Layout::fill(), sprites.white(), kBackdrop);
        Image& panel = ui::makeImage(back, "Panel", ui::Layout::centered({0, 0}, size),
                                     sprites.roundedRect(24), kPanel);
        engine::anim::setupDialog(panel.gameObject().AddComponent<engine::Animator>());
        label(panel, "Title", ui::Layout::at(ui::kTop, {0, -24}, {size.x - 60, 64}), title, 48,
              titleColor);
        // Hidden before the caller adds the DialogKeys and sets its fields, so that its buttons,
        // first focus and shared list are in place by the time the dialog is shown.
        back.gameObject().SetActive(false);
        panelOut = &panel.gameObject();
        return back.gameObject();
    }

    // Adds one button to the panel and to `keys`. `x` is measured from the panel's middle, as
    // row() returns it, and `y` from its bottom edge. The order of the calls is the order in which
    // the keys step through the buttons, and firstFocus is an index into it.
    Button& button(GameObject& panel, const char* name, const char* text, float x, float y,
                   Vec4 face, DialogKeys& keys, Vec2 size = kDialogButton) {
        Button& b = ui::makeButton(panel, name, ui::Layout::at(ui::kBottom, {x, y}, size), "",
                                   sprites.roundedRect(16), face);
        // DialogKeys looks this child up by the name "Label" to change its words, so the name must
        // match the one in labelOf.
        label(b, "Label", ui::Layout::fill(10), text, 34);
        // The keys' and pad's pick: a bright bar under the button.
        Image& ring =
            ui::makeImage(b, "Focus", ui::Layout::at(ui::kBottom, {0, -10}, {size.x - 24, 10}),
                          sprites.roundedRect(4), kFocus);
        // The bar is only a marker and must not catch touches.
        ring.raycastTarget = false;
        ring.gameObject().SetActive(false);
        // Button and bar are added together because DialogKeys pairs them by index.
        keys.buttons.push_back(&b);
        keys.rings.push_back(&ring.gameObject());
        return b;
    }

    /// Buttons `width` wide in one row along the bottom of the panel, centred.
    std::vector<float> row(int count, float width = kDialogButton.x) const {
        std::vector<float> xs;
        // Total width with the gaps: two standard buttons take 404, which puts their centres at
        // -107 and 107. Four of 132 take 600 and land at -234, -78, 78 and 234.
        const float w = float(count) * width + float(count - 1) * kButtonGap;
        for (int i = 0; i < count; ++i)
            xs.push_back(-w * 0.5f + width * 0.5f + float(i) * (width + kButtonGap));
        return xs;
    }
};

constexpr float kButtonsY = 36;  ///< from the panel's bottom edge to its buttons' bottom edges

}  // namespace

// Each opening starts afresh: the pick returns to firstFocus and nothing is armed. Joining the end
// of the shared list makes this dialog the one that listens.
void DialogKeys::OnEnable() {
    focus = firstFocus;
    disarm();
    // Needed even after disarm(), which redraws only when a button was armed.
    show();
    if (open) open->push_back(this);
}

// Puts an armed button's label back, then leaves the list from whatever position it holds, so
// dialogs may close in any order. The one that is then last gets the keys.
void DialogKeys::OnDisable() {
    disarm();
    if (open) std::erase(*open, this);
}

// Lights the bar at `focus` and switches the others off. A bar is red only while its own button is
// armed, so this has to run after each change of `focus` or `armed_`.
void DialogKeys::show() {
    for (size_t i = 0; i < rings.size(); ++i) {
        if (!rings[i]) continue;
        rings[i]->SetActive(int(i) == focus);
        if (auto* img = rings[i]->GetComponent<Image>())
            img->color = armed_ && i < buttons.size() && buttons[i] == armed_ ? kArmed : kFocus;
    }
}

namespace {
// Returns null when the button has no "Label" child or that child has no text; callers then leave
// the words alone.
Text* labelOf(Button& b) {
    engine::Transform* t = b.transform().Find("Label");
    return t ? t->gameObject().GetComponent<Text>() : nullptr;
}
}  // namespace

// Undoes the first press on a confirm button: its saved words return and its bar loses the red.
// Does nothing when no button is armed, so it can be called freely.
void DialogKeys::disarm() {
    if (!armed_) return;
    if (Text* t = labelOf(*armed_)) t->text = armedLabel_;
    // Cleared before show(), which would otherwise colour the bar red again.
    armed_ = nullptr;
    show();
}

void DialogKeys::Update() {
    // With other dialogs open, only the last of the list goes on. Without a shared list the dialog
    // listens on its own account.
    if (buttons.empty() || (open && !open->empty() && open->back() != this)) return;
    const engine::Input& in = engine().input();
    const int n = int(buttons.size());
    // A new touch or click anywhere cancels a pending confirmation, whether or not it lands on a
    // button.
    for (const engine::Pointer& p : in.pointers())
        if (p.down) disarm();
    // A key the dialog takes is its own: the drive controls leave it alone in this frame.
    auto take = [this] { runState(engine()).dialogKeyFrame = time().frameCount; };
    // Steps forward and wraps round: with four buttons, 3 goes to 0. Moving off an armed button
    // disarms it, so coming back to it takes two presses again.
    if (engine::actionPressed(in, engine::Action::DialogNext))
        focus = (focus + 1) % n, disarm(), show(), take();
    // Adding n - 1 steps back without going below zero: with four buttons, 0 goes to 3.
    if (engine::actionPressed(in, engine::Action::DialogPrevious))
        focus = (focus + n - 1) % n, disarm(), show(), take();
    if (engine::actionPressed(in, engine::Action::DialogPress)) {
        // The key is claimed before the checks below, so it stays the dialog's even if the picked
        // button turns out to be hidden or only gets armed.
        take();
        // `focus` and `firstFocus` are public and may be set out of range, so the index is
        // clamped.
        Button* b = buttons[size_t(std::clamp(focus, 0, n - 1))];
        if (!b || !b->gameObject().activeInHierarchy()) return;
        const bool leaves = std::find(confirm.begin(), confirm.end(), b) != confirm.end();
        // Armed means this very button was pressed once already. On the second press the test
        // fails and control falls through to press().
        if (leaves && armed_ != b) {
            // Leaving the level by key takes a second press.
            armed_ = b;
            // The old words are saved before they are overwritten, since disarm() has nothing else
            // to restore them from.
            if (Text* t = labelOf(*b)) armedLabel_ = t->text, t->text = "SURE?";
            show();
            return;
        }
        // Label and state are put back before the press, because a listener may close the dialog
        // or leave the level. Nothing here touches the dialog after press().
        disarm();
        b->press();
    }
}

// Builds everything in a fixed order: canvas and controller first, as the buttons bind to the
// scripts on it, then the dialogs, and last the links from the scripts to the finished objects.
// `levelNo` counts from 1. A free drive gets other texts and a finish dialog without stars, reward
// or Next.
LevelDialogs buildLevelDialogs(engine::Scene& s, const GameplayHud& hud,
                               std::vector<int> levelsTime, int levelNo, bool freeDrive) {
    engine::Engine& eng = s.engine();
    // Registers a bare object under this name only if no such prefab exists, so building another
    // level leaves an earlier one alone.
    if (!eng.resources().prefab("offroad"))
        eng.resources().addPrefab("offroad", [](engine::Scene& sc) -> GameObject& {
            return sc.CreateGameObject("offroad");
        });
    LevelDialogs d;
    engine::UiSprites& sprites = eng.service<engine::UiSprites>();
    engine::Canvas& canvas = ui::makeCanvas(s, "LevelDialogs", {1280, 720}, kDialogSort, 0.5f);
    canvas.keepInside = hud_kit::kKeepInside;  // the pause button stays beside reset and camera
    d.canvas = &canvas;
    DialogBuilder b{s, sprites, canvas};

    // The level controller and the dialog components share one object.
    GameObject& ctl = s.CreateGameObject("GameplayScript");
    // These three sit outside the dialogs, so hiding a dialog does not switch them off. The
    // complete and fail scripts sit on their own dialogs' roots instead.
    d.level = &ctl.AddComponent<GameplayScript>();
    d.objective = &ctl.AddComponent<ObjectiveDialogScript>();
    d.pause = &ctl.AddComponent<PauseMenuScript>();

    // Banners and the please-wait picture, under the dialogs.
    auto banner = [&](const char* name, const char* text, Vec4 color) {
        // In the top strip the driving cameras keep the bus out of.
        Image& img = ui::makeImage(canvas, name, ui::Layout::at(ui::kTop, {0, -112}, {640, 64}),
                                   sprites.roundedRect(24), color);
        // A banner lies over the game and must let touches through.
        img.raycastTarget = false;
        Text& t = label(img, "Text", ui::Layout::fill(6), text, 50);
        auto& follow = img.gameObject().AddComponent<FollowImage>();
        follow.image = &img;
        follow.text = &t;
        img.setEnabled(false);
        // The text starts off too, so that its words do not show alone before FollowImage first
        // runs.
        t.setEnabled(false);
        return &img;
    };
    d.failBanner = banner("failImg", "LEVEL FAILED", kFailRed);
    d.completeBanner = banner("completeImg", "LEVEL COMPLETE", kGo);
    Image& wait = ui::makeImage(canvas, "plzwait", ui::Layout::fill(), sprites.white(), kBackdrop);
    label(wait, "Text", ui::Layout::centered({0, 0}, {600, 90}), "PLEASE WAIT...", 56, kAccent);
    wait.gameObject().SetActive(false);
    d.pleaseWait = &wait.gameObject();

    // The pause button: top right, beside reset and camera.
    d.pauseButton = &ui::makeButton(
        canvas, "PauseButton",
        ui::Layout::at(ui::kTopRight, {-kPauseInset, -24}, {kPauseButton, kPauseButton}), "",
        sprites.roundedRect(16), kButtonFace);
    // The pause sign: two bars 12 wide at -9 and 9, which leaves a gap of 6 between them.
    for (float x : {-9.0f, 9.0f}) {
        Image& bar = ui::makeImage(*d.pauseButton, "Bar", ui::Layout::centered({x, 0}, {12, 40}),
                                   sprites.roundedRect(4), kIcon);
        // Lets a touch on the bar reach the button beneath it.
        bar.raycastTarget = false;
    }
    // Handlers are named by strings, here and below, so the compiler will not notice a renamed
    // one.
    d.pauseButton->onClick.addListener(*d.pause, "PauseButtonClicked");

    // Reused by all the dialogs: each b.dialog() call points it at the new panel, so a panel must
    // be filled before the next dialog is made.
    GameObject* panel = nullptr;
    // One list per build. Each DialogKeys holds a share of it, so it outlives this function.
    auto openDialogs = std::make_shared<std::vector<engine::Handle<DialogKeys>>>();
    auto keysOn = [&](GameObject& g) -> DialogKeys& {
        DialogKeys& keys = g.AddComponent<DialogKeys>();
        keys.open = openDialogs;
        return keys;
    };

    // Objective.
    {
        GameObject& dlg = b.dialog("ObjectiveDialog", kDialogSize, "OBJECTIVE", kAccent, panel);
        // Only for the text shown. With times {90, 120}, level 2 gives 120; a number outside the
        // list, such as 0 or 5, falls back to the last entry, also 120, and an empty list gives 0.
        const int seconds = levelNo >= 1 && levelNo <= int(levelsTime.size())
                                ? levelsTime[size_t(levelNo - 1)]
                                : (levelsTime.empty() ? 0 : levelsTime.back());
        if (freeDrive) {
            label(*panel, "Text", ui::Layout::centered({0, 10}, {kDialogSize.x - 80, 170}),
                  "Drive to the bus stops in any order, park until the gauge fills and open the "
                  "doors for the passengers. Take your time: there is no clock.",
                  28);
        } else {
            label(*panel, "Text", ui::Layout::centered({0, 34}, {kDialogSize.x - 80, 120}),
                  "Stop at every bus stop until the gauge fills, open the doors for the "
                  "passengers, let them off at the final stop and reach the finish before the "
                  "clock runs out.",
                  28);
            label(*panel, "ObjectiveTime", ui::Layout::centered({0, -54}, {300, 50}),
                  GameplayScript::ToMinuteSeconds(float(seconds)), 44, kAccent);
        }
        DialogKeys& keys = keysOn(dlg);
        d.okButton = &b.button(*panel, "OkButton", "OK", 0, kButtonsY, kGo, keys);
        d.okButton->onClick.addListener(*d.objective, "OkButtonClicked");
        d.objectiveDialog = &dlg;
        d.objective->ObjectiveDialog = &dlg;
        // The panel is handed over for animation, not the root, because the Animator sits on the
        // panel. The other dialogs do the same.
        d.objective->Objanim = {panel};
    }
    // Pause.
    {
        GameObject& dlg = b.dialog("PauseDialog", kDialogSize, "PAUSED", kIcon, panel);
        label(*panel, "Text", ui::Layout::centered({0, 30}, {kDialogSize.x - 80, 90}),
              freeDrive ? "The road waits until you drive on."
                        : "The clock stands still until you drive on.",
              30);
        DialogKeys& keys = keysOn(dlg);
        // Four standard buttons would take 832 units, more than the panel's 700; the narrow ones
        // take 600.
        const auto xs = b.row(4, kPauseDialogButton.x);
        d.resumeButton = &b.button(*panel, "ResumeButton", "RESUME", xs[0], kButtonsY, kGo, keys,
                                   kPauseDialogButton);
        d.restartButton = &b.button(*panel, "RestartButton", "RESTART", xs[1], kButtonsY,
                                    kButtonFace, keys, kPauseDialogButton);
        // The desktop's keys again (the key hint binds it), shown here over the buttons while
        // the game stands still, and over the road once it runs again.
        d.keysButton = &b.button(*panel, "KeysButton", "KEYS", xs[2], kButtonsY, kButtonFace, keys,
                                 kPauseDialogButton);
        d.pauseHomeButton = &b.button(*panel, "HomeButton", "HOME", xs[3], kButtonsY, kButtonFace,
                                      keys, kPauseDialogButton);
        d.resumeButton->onClick.addListener(*d.pause, "ResumeButtonClicked");
        d.restartButton->onClick.addListener(*d.pause, "RestartButtonClicked");
        d.pauseHomeButton->onClick.addListener(*d.pause, "HomeButtonClicked");
        // Only Home asks twice here; Restart acts on the first press key.
        keys.confirm = {d.pauseHomeButton};
        GameObject& keyLines =
            ui::makeRect(*panel, "PauseKeys",
                         ui::Layout::centered({0, -48}, {kDialogSize.x - 60, 56}))
                .gameObject();
        label(keyLines, "Drive", ui::Layout::stretch({0, 0.5f}, {1, 1}), hud_kit::kKeyHintDrive, 22,
              kAccent);
        label(keyLines, "More", ui::Layout::stretch({0, 0}, {1, 0.5f}), hud_kit::kKeyHintMore, 22,
              kAccent);
        // Hidden at first, and reached through d.pauseKeys by whoever answers the KEYS button,
        // which gets no listener here.
        keyLines.SetActive(false);
        d.pauseKeys = &keyLines;
        d.pauseDialog = &dlg;
        d.pause->PauseDialog = &dlg;
        d.pause->pauseanim = {panel};
        // The HUD may come without a start button; the script then gets null.
        d.pause->startEngin =
            hud.startEngineButton ? &hud.startEngineButton->gameObject() : nullptr;
    }
    // Level complete: three stars, the reward, Home and Next. A free drive's finish: the drive
    // is done, Restart and Home.
    if (freeDrive) {
        // Takes the same object name and script as the timed dialog, so the level controller can
        // treat both alike. The stars, reward text and Next button of `d` stay empty in this
        // branch.
        GameObject& dlg = b.dialog("GameCompleteDialog", kDialogSize, "DRIVE DONE", kAccent, panel);
        d.complete = &dlg.AddComponent<GameCompleteScript>();
        label(*panel, "Text", ui::Layout::centered({0, 40}, {kDialogSize.x - 80, 120}),
              "You reached the end of the road. Drive it again, or head home.", 32);
        DialogKeys& keys = keysOn(dlg);
        const auto xs = b.row(2);
        d.completeRestartButton =
            &b.button(*panel, "RestartButton", "RESTART", xs[0], kButtonsY, kGo, keys);
        d.completeHomeButton =
            &b.button(*panel, "HomeButton", "HOME", xs[1], kButtonsY, kButtonFace, keys);
        d.completeRestartButton->onClick.addListener(*d.complete, "RestartButtonClicked");
        d.completeHomeButton->onClick.addListener(*d.complete, "HomeButtonClicked");
        d.completeDialog = &dlg;
        d.level->companim = {panel};
    } else {
        GameObject& dlg =
            b.dialog("GameCompleteDialog", kDialogSize, "LEVEL COMPLETE", kAccent, panel);
        d.complete = &dlg.AddComponent<GameCompleteScript>();
        for (int i = 0; i < 3; ++i) {
            // Centres at -120, 0 and 120, the middle star 20 units higher; slots 110 wide leave
            // gaps of 10.
            const float x = float(i - 1) * 120.0f, y = i == 1 ? 70.0f : 50.0f;
            Image& slot = ui::makeImage(*panel, "StarSlot" + std::to_string(i + 1),
                                        ui::Layout::centered({x, y}, {110, 110}), sprites.star(128),
                                        kStarDim);
            slot.raycastTarget = false;
            // The bright star fills its dim slot as a child, so switching it on covers the slot
            // and switching it off shows the empty place again.
            Image& star = ui::makeImage(slot, "Star" + std::to_string(i + 1), ui::Layout::fill(),
                                        sprites.star(128), kAccent);
            star.raycastTarget = false;
            star.gameObject().SetActive(false);
            d.stars.push_back(&star.gameObject());
        }
        // In order from left to right.
        d.complete->stars = d.stars;
        d.rewardText = &label(*panel, "RewardCashText", ui::Layout::centered({0, -40}, {400, 56}),
                              "0 xp", 44, kAccent);
        DialogKeys& keys = keysOn(dlg);
        const auto xs = b.row(2);
        d.completeHomeButton =
            &b.button(*panel, "HomeButton", "HOME", xs[0], kButtonsY, kButtonFace, keys);
        d.nextButton = &b.button(*panel, "NextButton", "NEXT", xs[1], kButtonsY, kGo, keys);
        keys.firstFocus = 1;  // Next, on the right: what a player usually wants
        keys.confirm = {d.completeHomeButton};
        d.nextButton->onClick.addListener(*d.complete, "NextButtonClicked");
        d.completeHomeButton->onClick.addListener(*d.complete, "HomeButtonClicked");
        d.completeDialog = &dlg;
        d.level->companim = {panel};
    }
    // Level failed: Restart and Home.
    {
        GameObject& dlg = b.dialog("GameFailDialog", kDialogSize, "LEVEL FAILED", kFailRed, panel);
        d.fail = &dlg.AddComponent<GameFailScript>();
        label(*panel, "Text", ui::Layout::centered({0, 40}, {kDialogSize.x - 80, 90}),
              "The bus did not make it. Try again?", 32);
        DialogKeys& keys = keysOn(dlg);
        const auto xs = b.row(2);
        d.failRestartButton =
            &b.button(*panel, "RestartButton", "RESTART", xs[0], kButtonsY, kGo, keys);
        d.failHomeButton =
            &b.button(*panel, "HomeButton", "HOME", xs[1], kButtonsY, kButtonFace, keys);
        d.failRestartButton->onClick.addListener(*d.fail, "RestartButtonClicked");
        d.failHomeButton->onClick.addListener(*d.fail, "HomeButtonClicked");
        keys.confirm = {d.failHomeButton};
        d.failDialog = &dlg;
        d.level->failanim = {panel};
    }
    // The rating prompt, over the complete dialog.
    {
        GameObject& dlg =
            b.dialog("RateUsDialog", kSmallDialogSize, "ENJOYING THE RIDE?", kAccent, panel);
        label(*panel, "Text", ui::Layout::centered({0, 20}, {kSmallDialogSize.x - 60, 60}),
              "Rate us in the store!", 30);
        DialogKeys& keys = keysOn(dlg);
        const auto xs = b.row(2);
        d.likeButton = &b.button(*panel, "LikeButton", "RATE", xs[0], kButtonsY, kGo, keys);
        d.laterButton =
            &b.button(*panel, "LaterButton", "LATER", xs[1], kButtonsY, kButtonFace, keys);
        keys.firstFocus = 1;  // Later: a key never sends the player to the store unasked
        // These two answer to the level controller, as this dialog has no script of its own.
        d.likeButton->onClick.addListener(*d.level, "LikeButtonClicked");
        d.laterButton->onClick.addListener(*d.level, "LaterButtonClicked");
        d.rateDialog = &dlg;
    }
    // The checkpoint offer.
    {
        GameObject& dlg = b.dialog("OfferDialog", kSmallDialogSize, "STUCK?", kAccent, panel);
        label(*panel, "Text", ui::Layout::centered({0, 20}, {kSmallDialogSize.x - 60, 60}),
              "Go back to the last checkpoint?", 30);
        DialogKeys& keys = keysOn(dlg);
        const auto xs = b.row(2);
        // YES and NO do nothing until bindOfferDialog links them to a bus.
        d.offerYesButton = &b.button(*panel, "YesButton", "YES", xs[0], kButtonsY, kGo, keys);
        d.offerNoButton = &b.button(*panel, "NoButton", "NO", xs[1], kButtonsY, kButtonFace, keys);
        keys.firstFocus = 1;  // No: the bus stays where it is
        d.offerDialog = &dlg;
    }

    // The pause dialog never opens over another one: the objective and the result dialogs keep
    // it shut by the level's state, the offer, which leaves that state alone, by being up.
    d.pause->otherDialogs = {d.offerDialog};

    // Parented to the canvas and not to a dialog, so hiding a dialog does not take its sound away.
    // Falling notes for a failure, 1.32 s in all; rising ones for success, 0.84 s.
    d.failSound = &resultSound(canvas.gameObject(), "LevelFailSound", "level_fail",
                               {523.3f, 466.2f, 392.0f, 311.1f}, 0.22f);
    d.completeSound = &resultSound(canvas.gameObject(), "LevelCompleteSound", "level_complete",
                                   {523.3f, 659.3f, 784.0f, 1046.5f}, 0.14f);

    GameplayScript& level = *d.level;
    level.freeDrive = freeDrive;
    level.GameButtons = hud.gameButtons;
    // Moved from, so this must stay below the objective dialog, which reads the times for its
    // text.
    level.levelsTime = std::move(levelsTime);
    // Null in a free drive, which has no reward line.
    level.RewardCashText = d.rewardText;
    level.TimeText = hud.timeText;
    level.xptext = hud.cashText;
    level.plzwait = d.pleaseWait;
    level.GameCompleteDialog = d.completeDialog;
    level.GameFailDialog = d.failDialog;
    level.RateUsDialog = d.rateDialog;
    ObjectiveDialogScript& objective = *d.objective;
    // Each steering control is optional in the HUD, and a missing one is passed on as null.
    objective.Steering = hud.steeringWheel ? &hud.steeringWheel->gameObject() : nullptr;
    objective.LeftButton = hud.steerLeft ? &hud.steerLeft->gameObject() : nullptr;
    objective.RightButton = hud.steerRight ? &hud.steerRight->gameObject() : nullptr;
    return d;
}

// Kept apart from the build because it needs the bus's reset component. That component must answer
// to the handler names "yes" and "no"; a missing button is skipped.
void bindOfferDialog(const LevelDialogs& d, engine::Component& reset) {
    if (d.offerYesButton) d.offerYesButton->onClick.addListener(reset, "yes");
    if (d.offerNoButton) d.offerNoButton->onClick.addListener(reset, "no");
}

}  // namespace game
