#include "scenes/gameplay_hud.h"

#include <string>

#include "engine/anim/anim_presets.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_builder.h"
#include "scenes/cockpit_buttons.h"
#include "scenes/hud_kit.h"
#include "scenes/hud_palette.h"

namespace game {

using engine::ArrowDirection;
using engine::GameObject;
using engine::Image;
using engine::PointerEventKind;
using engine::Text;
using engine::TextAnchor;
using engine::Vec2;
using engine::Vec4;
namespace ui = engine::ui;

namespace {

// Layout, in canvas units (pixels of the 1280x720 reference window). Everything hangs off a
// corner or an edge, so wider phones only open up the middle of the screen.
constexpr float kMargin = 24;               ///< from the screen edge to every block
constexpr Vec2 kSteerButtonSize{140, 140};  ///< each of the two steer buttons
constexpr float kSteerButtonGap = 20;       ///< between the two steer buttons
constexpr float kWheelSize = 250;           ///< steering wheel diameter
constexpr Vec2 kAcceleratorSize{110, 180};
constexpr Vec2 kBrakePedalSize{130, 150};
constexpr float kPedalGap = 20;              ///< between brake and accelerator
constexpr float kStartSize = 110;            ///< engine-start button diameter
constexpr float kStartAboveBrake = 22;       ///< gap between the brake and the start button
constexpr Vec2 kGearPanelSize{96, 196};      ///< holds D above R
constexpr float kGearButton = 80;            ///< D and R, square
constexpr float kGearAboveAccelerator = 24;  ///< gap between accelerator and gear panel
constexpr float kTopButton = 80;             ///< reset and camera, square
constexpr float kTopButtonGap = 20;
constexpr Vec2 kSpeedoSize{200, 236};  ///< dial on top, brake meter under it
constexpr float kDialSize = 200;
constexpr Vec2 kBrakeMeterSize{180, 22};
constexpr float kSpeedoBottom = 16;  ///< the speedometer sits lower than the rest
constexpr Vec2 kLevelPanelSize{210, 56};
constexpr Vec2 kCashPanelSize{210, 52};
constexpr float kPanelGap = 12;
constexpr Vec2 kTimePanelSize{190, 60};
/// Canvas units from the top kept clear of the bus by the driving cameras: the top row, then
/// the message slot (hud_kit.h).
constexpr float kMessageBandHeight = hud_kit::kMessageFromTop + hud_kit::kMessageSize.y + 8;
constexpr Vec2 kKeyHintSize{600, 60};
constexpr Vec2 kCockpitRowSize{456, 72};  ///< six 64-unit buttons with 14-unit gaps
constexpr float kCockpitRowAboveSteering = 26;

// Colours, linear RGBA.
using namespace hud_palette;

using hud_kit::fromCorner;
using hud_kit::kAccent;
using hud_kit::kIcon;
using hud_kit::label;

/// A picture on a control that leaves the touch to the control.
Image& icon(ui::Parent parent, std::string name, const ui::Layout& layout,
            const engine::Sprite& sprite, Vec4 color = kIcon) {
    Image& img = ui::makeImage(parent, std::move(name), layout, sprite, color);
    img.raycastTarget = false;
    return img;
}

/// A pedal or steer button: held, not clicked. Its event trigger calls `op` with `down` on the
/// press and `upOp` with `up` on the release; a Selectable shades it while a finger holds it.
void bindHold(Image& control, engine::Component& target, const char* op, float down,
              const char* upOp, float up) {
    GameObject& g = control.gameObject();
    engine::EventTrigger& t = ui::eventTrigger(g);
    t.add(PointerEventKind::PointerDown).callback.addListener(target, op, down);
    t.add(PointerEventKind::PointerUp).callback.addListener(target, upOp, up);
    engine::Selectable& shade = g.AddComponent<engine::Selectable>();
    shade.targetGraphic = &control;
    ui::ensureTouchTarget(*g.GetComponent<engine::RectTransform>());
}

std::shared_ptr<const engine::AudioClip> clip(engine::Engine& eng, const char* name) {
    if (!eng.resources().load<engine::AudioClip>(engine::synth::kClick))
        engine::registerSynthClips(eng.resources());
    return eng.resources().load<engine::AudioClip>(name);
}

engine::AudioSource& sound(GameObject& parent, std::string name,
                           std::shared_ptr<const engine::AudioClip> c, bool loop) {
    GameObject& g = parent.scene().CreateGameObject(std::move(name), &parent.transform());
    engine::AudioSource& s = g.AddComponent<engine::AudioSource>();
    s.playOnAwake = false;
    s.clip = std::move(c);
    s.loop = loop;
    return s;
}

}  // namespace

GameplayHud buildGameplayHud(engine::Scene& scene, engine::Component& controls,
                             engine::Component& manager) {
    engine::Engine& eng = scene.engine();
    engine::UiSprites& sprites = eng.service<engine::UiSprites>();
    GameplayHud hud;
    engine::Canvas& canvas = ui::makeCanvas(scene, "HUD", {1280, 720}, 0, 0.5f);
    canvas.keepInside = hud_kit::kKeepInside;
    hud.canvas = &canvas;
    const engine::Sprite panel = sprites.roundedRect(16);
    const engine::Sprite smallPanel = sprites.roundedRect(10);

    // Steering, bottom left: two arrow buttons, or the wheel in the same spot (the level
    // controller only ever shows one of the two).
    auto steerButton = [&](const char* name, float x, ArrowDirection dir, float steer) {
        Image& b =
            ui::makeImage(canvas, name, fromCorner(ui::kBottomLeft, {x, kMargin}, kSteerButtonSize),
                          panel, kButtonFace);
        icon(b, "Arrow", ui::Layout::fill(kSteerButtonSize.x * 0.22f), sprites.arrow(dir));
        bindHold(b, controls, "SetSteerInput", steer, "SetSteerInput", 0.0f);
        return &b;
    };
    hud.steerLeft = steerButton("SteerLeft", kMargin, ArrowDirection::Left, -1.0f);
    hud.steerRight = steerButton("SteerRight", kMargin + kSteerButtonSize.x + kSteerButtonGap,
                                 ArrowDirection::Right, 1.0f);

    hud.steeringWheel =
        &ui::makeImage(canvas, "SteeringWheel",
                       fromCorner(ui::kBottomLeft, {kMargin, kMargin}, {kWheelSize, kWheelSize}),
                       sprites.wheel(256), kSteeringWheel);
    hud.steeringWheel->raycastTarget = true;

    hud.cockpitButtons = &ui::makeRect(
        canvas, "CockpitButtons",
        fromCorner(ui::kBottomLeft, {kMargin, kMargin + kWheelSize + kCockpitRowAboveSteering},
                   kCockpitRowSize));

    // Pedals, bottom right: the accelerator against the edge, the wider brake inside it.
    hud.acceleratorPedal =
        &ui::makeImage(canvas, "AcceleratorPedal",
                       fromCorner(ui::kBottomRight, {kMargin, kMargin}, kAcceleratorSize),
                       sprites.pedal(), kPedalMetal);
    bindHold(*hud.acceleratorPedal, controls, "SetRaceInput", 1.0f, "SetRaceInputup", 0.0f);
    const float brakeInset = kMargin + kAcceleratorSize.x + kPedalGap;
    hud.brakePedal = &ui::makeImage(
        canvas, "BrakePedal", fromCorner(ui::kBottomRight, {brakeInset, kMargin}, kBrakePedalSize),
        sprites.pedal(), kBrakePedal);
    bindHold(*hud.brakePedal, controls, "SetBrakeInput", 1.0f, "SetReverseInputup", 0.0f);

    // Engine start, right above the brake so the right thumb finds it first.
    const float startInset = brakeInset + (kBrakePedalSize.x - kStartSize) * 0.5f;
    engine::RectTransform& startGroup = ui::makeRect(
        canvas, "StartEngineGroup",
        fromCorner(ui::kBottomRight, {startInset, kMargin + kBrakePedalSize.y + kStartAboveBrake},
                   {kStartSize, kStartSize}));
    hud.startEngineButton = &ui::makeButton(startGroup, "StartEngineButton", ui::Layout::fill(), "",
                                            sprites.circle(128), kStartRed);
    hud.startEngineButton->onClick.addListener(controls, "startEngine");
    icon(*hud.startEngineButton, "Ring", ui::Layout::fill(6), sprites.ring(128, 8),
         {1, 0.85f, 0.8f, 0.9f});
    label(*hud.startEngineButton, "Label", ui::Layout::centered({0, 8}, {86, 30}), "START", 26);
    label(*hud.startEngineButton, "Caption", ui::Layout::centered({0, -20}, {80, 18}), "ENGINE", 15,
          {1, 0.85f, 0.8f, 1});

    // Gears, above the accelerator: D on top, R under it, each with its lit face.
    engine::Image& gears = ui::makeImage(
        canvas, "GearPanel",
        fromCorner(ui::kBottomRight,
                   {kMargin, kMargin + kAcceleratorSize.y + kGearAboveAccelerator}, kGearPanelSize),
        panel, kPanel);
    gears.raycastTarget = false;
    const float gearInset = (kGearPanelSize.x - kGearButton) * 0.5f;
    auto gearButton = [&](const char* name, const char* lit, Vec2 anchor, const char* letter,
                          Vec4 litColor, const char* op, Image*& highlight) {
        engine::Button& b = ui::makeButton(
            gears, name, fromCorner(anchor, {0, gearInset}, {kGearButton, kGearButton}), "",
            smallPanel, kButtonFace);
        b.onClick.addListener(controls, op);
        highlight = &icon(b, lit, ui::Layout::fill(4), smallPanel, litColor);
        label(b, "Letter", ui::Layout::fill(10), letter, 46);
        return &b;
    };
    hud.driveButton = gearButton("DriveButton", "Drive5", ui::kTop, "D", kGo, "DriveButtonClicked",
                                 hud.driveHighlight);
    hud.reverseButton = gearButton("ReverseButton", "Reverse5", ui::kBottom, "R", kReverseLit,
                                   "ReverseButtonClicked", hud.reverseHighlight);
    hud.reverseHighlight->setEnabled(false);  // a level starts in drive

    // Reset and camera, top right: used now and then, kept out of the driving thumbs' way.
    auto topButton = [&](const char* name, float inset) {
        return &ui::makeButton(
            canvas, name, fromCorner(ui::kTopRight, {inset, kMargin}, {kTopButton, kTopButton}), "",
            panel, kButtonFace);
    };
    hud.cameraButton = topButton("CameraButton", kMargin);
    hud.cameraButton->onClick.addListener(manager, "cameraClicked");
    icon(*hud.cameraButton, "Body", ui::Layout::centered({0, -4}, {50, 34}), smallPanel);
    icon(*hud.cameraButton, "Viewfinder", ui::Layout::centered({-10, 16}, {18, 10}),
         sprites.roundedRect(4));
    icon(*hud.cameraButton, "Lens", ui::Layout::centered({0, -4}, {24, 24}), sprites.circle(64),
         kButtonFace);
    icon(*hud.cameraButton, "LensRing", ui::Layout::centered({0, -4}, {16, 16}),
         sprites.ring(64, 10), kAccent);

    hud.resetButton = topButton("ResetButton", kMargin + kTopButton + kTopButtonGap);
    hud.resetButton->onClick.addListener(controls, "ResetBTTnClicked");
    icon(*hud.resetButton, "Loop", ui::Layout::centered({0, 0}, {46, 46}), sprites.ring(128, 18));
    icon(*hud.resetButton, "Head", ui::Layout::centered({17, 14}, {22, 22}),
         sprites.arrow(ArrowDirection::Down));

    // Speedometer, bottom centre between the thumbs: the digits alone in a dial, the
    // caption under them, the reverse lamp above them and the brake meter below the dial.
    engine::RectTransform& speedo = ui::makeRect(
        canvas, "Speedometer", fromCorner(ui::kBottom, {0, kSpeedoBottom}, kSpeedoSize));
    hud.speedDial = &icon(speedo, "SpeedDial", fromCorner(ui::kTop, {0, 0}, {kDialSize, kDialSize}),
                          sprites.circle(256), kPanel);
    icon(*hud.speedDial, "DialRing", ui::Layout::fill(6), sprites.ring(256, 10), kAccent);
    icon(*hud.speedDial, "DialInner", ui::Layout::fill(24), sprites.ring(256, 4), {1, 1, 1, 0.25f});
    hud.speedText =
        &label(*hud.speedDial, "SpeedText", ui::Layout::centered({0, -4}, {150, 80}), "0", 76);
    hud.speedCaption = &label(*hud.speedDial, "SpeedCaption",
                              ui::Layout::centered({0, -58}, {100, 22}), "SPEED", 18, kAccent);
    hud.reverseIndicator =
        &icon(*hud.speedDial, "lightBack", ui::Layout::centered({0, 58}, {34, 34}),
              sprites.arrow(ArrowDirection::Down), kReverseLit);
    hud.reverseIndicatorBlink =
        &hud.reverseIndicator->gameObject().AddComponent<engine::Animator>();
    engine::anim::setupBlink(*hud.reverseIndicatorBlink);
    hud.reverseIndicator->setEnabled(false);
    hud.reverseIndicatorBlink->setEnabled(false);

    hud.brakeSlider =
        &ui::makeSlider(speedo, "SliderBrake", fromCorner(ui::kBottom, {0, 0}, kBrakeMeterSize),
                        0.0f, 1.0f, 0.0f, false);
    if (hud.brakeSlider->fillRect)
        if (auto* fill = hud.brakeSlider->fillRect->gameObject().GetComponent<Image>())
            fill->color = kBrakeRed;
    label(*hud.brakeSlider, "BrakeLabel", ui::Layout::fill(2), "BRAKE", 15, {1, 1, 1, 0.9f});

    // Labels along the top: level and cash on the left, the clock in the middle.
    Image& levelPanel =
        icon(canvas, "LevelPanel", fromCorner(ui::kTopLeft, {kMargin, kMargin}, kLevelPanelSize),
             panel, kPanel);
    hud.levelText = &label(levelPanel, "LevelText", ui::Layout::fill(8), "LEVEL 1", 32);

    Image& cashPanel =
        icon(canvas, "CashPanel",
             fromCorner(ui::kTopLeft, {kMargin, kMargin + kLevelPanelSize.y + kPanelGap},
                        kCashPanelSize),
             panel, kPanel);
    icon(cashPanel, "Coin", fromCorner(ui::kLeft, {12, 0}, {30, 30}), sprites.circle(64), kAccent);
    icon(cashPanel, "CoinStar", fromCorner(ui::kLeft, {18, 0}, {18, 18}), sprites.star(64),
         kCoinStar);
    ui::Layout cashLayout = ui::Layout::stretch({0, 0}, {1, 1}, {-62, -12});
    cashLayout.position = {23, 0};
    hud.cashText =
        &label(cashPanel, "XPText", cashLayout, "0", 30, kAccent, TextAnchor::MiddleLeft);

    Image& timePanel = icon(canvas, "TimePanel", fromCorner(ui::kTop, {0, kMargin}, kTimePanelSize),
                            panel, kPanel);
    hud.timeText = &label(timePanel, "TimeText", ui::Layout::fill(8), "--:--", 38, kAccent);

    // An empty strip (no picture, no touch): only the cameras read it.
    hud.messageBand =
        &ui::makeRect(canvas, "MessageBand",
                      {ui::kTopLeft, ui::kTopRight, ui::kTop, {0, 0}, {0, kMessageBandHeight}});

    // The desktop's keys, two short lines in the message slot.
    Image& keys =
        icon(canvas, "KeyHint", fromCorner(ui::kTop, {0, hud_kit::kMessageFromTop}, kKeyHintSize),
             panel, kPanel);
    label(keys, "Drive", ui::Layout::stretch({0, 0.5f}, {1, 1}, {-24, -4}), hud_kit::kKeyHintDrive,
          20);
    label(keys, "More", ui::Layout::stretch({0, 0}, {1, 0.5f}, {-24, -4}), hud_kit::kKeyHintMore,
          20);
    keys.gameObject().SetActive(false);
    hud.keyHint = &keys.gameObject();

    // Sounds the drive controls and the camera button play.
    hud.buttonClick =
        &sound(canvas.gameObject(), "buttonclick", clip(eng, engine::synth::kClick), false);
    hud.reverseBeeper =
        &sound(canvas.gameObject(), "BackSound", clip(eng, engine::synth::kReverseBeeper), true);
    // The cue a checkpoint gives as the bus passes it: the click, higher.
    sound(canvas.gameObject(), "buttonclick1", clip(eng, engine::synth::kClick), false).pitch =
        1.6f;

    hud.gameButtons = {&hud.steerLeft->gameObject(),     &hud.steerRight->gameObject(),
                       &hud.steeringWheel->gameObject(), &hud.acceleratorPedal->gameObject(),
                       &hud.brakePedal->gameObject(),    &hud.driveButton->gameObject(),
                       &hud.reverseButton->gameObject(), &hud.resetButton->gameObject(),
                       &hud.cameraButton->gameObject(),  &startGroup.gameObject()};
    buildCockpitButtons(scene, hud, controls);
    return hud;
}

}  // namespace game
