#include "scenes/stop_hud.h"

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_builder.h"
#include "level/stop_steps.h"
#include "scenes/hud_kit.h"
#include "scenes/hud_palette.h"

namespace game {

using engine::GameObject;
using engine::Image;
using engine::Text;
using engine::Vec2;
using engine::Vec4;
namespace ui = engine::ui;

namespace {

// Layout, in canvas units of the 1280x720 reference (the driving HUD's grid).
constexpr float kMargin = 24;
constexpr float kGaugeSize = 112;  ///< parking gauge, square
/// The gauge sits right of the clock in the top row: its centre this far right of the middle.
constexpr float kGaugeRightOfMiddle = 95 + 14 + kGaugeSize * 0.5f;
constexpr Vec2 kDoorButtonSize{130, 130};
constexpr Vec2 kDoorButtonInset{154, 326};  ///< from the bottom right: over the brake and start
using hud_kit::kMessageFromTop;
using hud_kit::kMessageSize;
constexpr float kFaceSize = 64;
constexpr float kFaceFromTop = 156;  ///< under the level and cash panels

using hud_palette::kGo;
using hud_palette::kStopPanel;
using hud_palette::kWarn;

using hud_kit::fromCorner;
using hud_kit::kAccent;
using hud_kit::kIcon;
using hud_kit::kOutline;

// Labels over the world never take a touch meant for the control under them.
Text& label(ui::Parent parent, std::string name, const ui::Layout& layout, std::string text,
            float size, Vec4 color = kIcon) {
    Text& t = hud_kit::label(parent, std::move(name), layout, std::move(text), size, color);
    t.raycastTarget = false;
    return t;
}

Image& picture(ui::Parent parent, std::string name, const ui::Layout& layout,
               const engine::Sprite& sprite, Vec4 color) {
    Image& img = ui::makeImage(parent, std::move(name), layout, sprite, color);
    // Pictures take no taps, so the ring and door leaves laid over the door button do not block
    // it.
    img.raycastTarget = false;
    return img;
}

// A round face: eyes, and a mouth that is the lower half of a ring (a smile), its upper half
// (a frown) or a flat bar; brows slanted in for the angry one.
GameObject& face(ui::Parent parent, engine::UiSprites& sprites, int index, Vec4 skin,
                 int mouth /* 1 smile, 0 flat, -1 frown */, bool brows) {
    // The other parts are children of the head, so switching this one object on or off shows or
    // hides the whole face.
    Image& head = picture(parent, "Smily" + std::to_string(index),
                          fromCorner(ui::kTopLeft, {kMargin, kFaceFromTop}, {kFaceSize, kFaceSize}),
                          sprites.circle(128), skin);
    picture(head, "Rim", ui::Layout::fill(0), sprites.ring(128, 8), kOutline);
    for (float x : {-12.0f, 12.0f})
        picture(head, "Eye", ui::Layout::centered({x, 8}, {9, 11}), sprites.circle(32), kOutline);
    if (brows)
        for (float x : {-12.0f, 12.0f}) {
            Image& b = picture(head, "Brow", ui::Layout::centered({x, 18}, {16, 4}),
                               sprites.roundedRect(2), kOutline);
            // The left brow turns by -20 degrees and the right by +20, which lowers their inner
            // ends towards the nose.
            b.transform().setLocalEulerAngles({0, 0, x < 0 ? -20.0f : 20.0f});
        }
    if (mouth == 0) {
        // The bar's height of -14 is midway between the ring centres used for the smile (-6) and
        // the frown (-22).
        picture(head, "Mouth", ui::Layout::centered({0, -14}, {24, 5}), sprites.roundedRect(2),
                kOutline);
    } else {
        // The ring is 34 across and only half of it is drawn, so its centre moves to keep the
        // visible arc on the lower face: a smile runs from -6 down to -23, a frown from -22 up to
        // -5.
        Image& m =
            picture(head, "Mouth", ui::Layout::centered({0, mouth > 0 ? -6.0f : -22.0f}, {34, 34}),
                    sprites.ring(64, 10), kOutline);
        m.type = Image::Type::Filled;
        m.fillMethod = Image::FillMethod::Radial360;
        // Half a turn clockwise from the right passes through the bottom and gives the smile; from
        // the left it passes through the top and gives the frown.
        m.fillOrigin = int(mouth > 0 ? Image::RadialOrigin::Right : Image::RadialOrigin::Left);
        m.fillClockwise = true;
        m.fillAmount = 0.5f;
    }
    return head.gameObject();
}

std::shared_ptr<const engine::AudioClip> clip(engine::Engine& eng, const char* name) {
    // The click clip is the sign that the synth clips are registered, whichever clip `name` asks
    // for.
    if (!eng.resources().load<engine::AudioClip>(engine::synth::kClick))
        engine::registerSynthClips(eng.resources());
    return eng.resources().load<engine::AudioClip>(name);
}

engine::AudioSource& sound(GameObject& parent, std::string name, const char* clipName,
                           float pitch) {
    GameObject& g = parent.scene().CreateGameObject(std::move(name), &parent.transform());
    engine::AudioSource& s = g.AddComponent<engine::AudioSource>();
    // Silent until other code plays it; without this the crash sound would go off as the scene
    // starts.
    s.playOnAwake = false;
    s.clip = clip(parent.scene().engine(), clipName);
    s.loop = false;
    s.pitch = pitch;
    return s;
}

}  // namespace

StopHud buildStopHud(engine::Scene& scene, engine::Canvas& canvas) {
    engine::UiSprites& sprites = scene.engine().service<engine::UiSprites>();
    StopHud hud;

    // The gauge: an amber ring that closes as the bus stands in the area.
    Image& gauge =
        picture(canvas, "ParkingGauge",
                fromCorner(ui::kTop, {kGaugeRightOfMiddle, kMargin}, {kGaugeSize, kGaugeSize}),
                sprites.ring(256, 26), kAccent);
    gauge.type = Image::Type::Filled;
    gauge.fillMethod = Image::FillMethod::Radial360;
    gauge.fillOrigin = int(Image::RadialOrigin::Top);
    gauge.fillAmount = 0;
    picture(gauge, "Track", ui::Layout::fill(0), sprites.ring(256, 26), {1, 1, 1, 0.22f});
    picture(gauge, "Backing", ui::Layout::fill(14), sprites.circle(256), kStopPanel);
    label(gauge, "Label", ui::Layout::centered({0, 7}, {80, 26}), "STOP", 22, kAccent);
    label(gauge, "Caption", ui::Layout::centered({0, -17}, {80, 18}), stop_steps::kGaugeHoldCaption,
          12);
    gauge.gameObject().SetActive(false);
    hud.parkingGauge = &gauge;

    // The door button: big and green, where the right thumb rests after braking.
    hud.doorButton = &ui::makeButton(
        canvas, "OpenGateButton", fromCorner(ui::kBottomRight, kDoorButtonInset, kDoorButtonSize),
        "", sprites.circle(128), kGo);
    picture(*hud.doorButton, "Ring", ui::Layout::fill(6), sprites.ring(128, 8),
            {0.85f, 1, 0.88f, 0.9f});
    for (float x : {-13.0f, 13.0f})
        picture(*hud.doorButton, "Leaf", ui::Layout::centered({x, 14}, {22, 40}),
                sprites.roundedRect(4), hud_palette::kDoorLeaf);
    label(*hud.doorButton, "Label", ui::Layout::centered({0, -30}, {110, 26}), "DOORS", 22);
    hud.doorButton->gameObject().SetActive(false);

    // The reward message and the crash warning share the message slot under the top row,
    // clear of the bus in every driving view; a warning is drawn over a reward.
    Image& plus =
        picture(canvas, "PlusPoint", fromCorner(ui::kTop, {0, kMessageFromTop}, kMessageSize),
                sprites.roundedRect(16), hud_palette::kRewardBacking);
    hud.plusPointText =
        &label(plus, "PlusPointText", ui::Layout::fill(10), "You Done Nice Job  100", 30, kIcon);
    plus.gameObject().SetActive(false);
    hud.plusPoint = &plus.gameObject();

    Image& box =
        picture(canvas, "CrashBox", fromCorner(ui::kTop, {0, kMessageFromTop}, kMessageSize),
                sprites.roundedRect(16), kWarn);
    hud.crashText = &label(box, "CrashText", ui::Layout::fill(10), "", 30, kIcon);
    box.gameObject().SetActive(false);
    hud.crashBox = &box.gameObject();

    // The passengers' mood: worried, uneasy, upset, angry, and happy after a good stop.
    hud.smilys = {&face(canvas, sprites, 0, {0.98f, 0.85f, 0.3f, 1}, 0, false),
                  &face(canvas, sprites, 1, {1.0f, 0.7f, 0.25f, 1}, -1, false),
                  &face(canvas, sprites, 2, {0.98f, 0.5f, 0.2f, 1}, -1, true),
                  &face(canvas, sprites, 3, {0.9f, 0.22f, 0.15f, 1}, -1, true),
                  &face(canvas, sprites, 4, {0.5f, 0.85f, 0.35f, 1}, 1, false)};
    for (size_t i = 0; i + 1 < hud.smilys.size(); ++i) hud.smilys[i]->SetActive(false);

    hud.crashSound = &sound(canvas.gameObject(), "crash", engine::synth::kCrash, 1.0f);
    hud.brakeCue = &sound(canvas.gameObject(), "BrakeCue", engine::synth::kReverseBeeper, 1.4f);
    return hud;
}

}  // namespace game
