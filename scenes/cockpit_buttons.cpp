/*
 * Builds the row of cockpit controls on the driving HUD and wires it to the scripts that act on
 * it. Two logic objects are created under the row: one script takes the headlight, indicator,
 * hazard and horn events, another the siren's two buttons. Clicks reach them through listeners
 * bound by method name, while the keyboard component is given the same two scripts, so keys and
 * pointer work on shared state. The headlamp pictures are drawn pixel by pixel and must be
 * registered before the headlight button loads one.
 */
#include "scenes/cockpit_buttons.h"

#include <cmath>
#include <memory>

#include "cockpit/bus_components_script.h"
#include "cockpit/cockpit_keys.h"
#include "cockpit/siron_script.h"
#include "cockpit/vehicle_standard_input.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/ui_builder.h"
#include "scenes/gameplay_hud.h"
#include "scenes/hud_palette.h"

namespace game {

using engine::GameObject;
using engine::Image;
using engine::Vec2;
using engine::Vec4;
namespace ui = engine::ui;

namespace {

constexpr float kButton = 64;  ///< each square button, canvas units
constexpr float kGap = 14;
using namespace hud_palette;

/// A headlamp seen from the side, beams to the right: dim grey beams offer to switch the
/// lights on ("light-on"), bright yellow ones show them lit ("light-of").
std::shared_ptr<engine::Sprite> headlampSprite(Vec4 beam) {
    auto tex = std::make_shared<engine::Texture>();
    tex->width = tex->height = 64;
    // Zero alpha everywhere to begin with, so pixels that neither the lamp nor a beam covers stay
    // see-through.
    tex->rgba.assign(64 * 64 * 4, 0);
    auto put = [&](int x, int y, Vec4 c) {
        uint8_t* p = &tex->rgba[size_t(y * 64 + x) * 4];
        // Channels run from 0 to 1 and are rounded to a byte: 0.5 gives 127.5, stored as 128. A
        // value above 1 would not fit the byte, so the colours passed in must stay in range.
        for (int i = 0; i < 4; ++i) p[i] = uint8_t(std::lround(c[i] * 255.0f));
    };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Offsets from the disc's centre at (30, 32). With radius 20, column 10 holds the
            // single pixel y = 32, while column 30 runs from y = 12 to 52.
            const float dx = float(x) - 30.0f, dy = float(y) - 32.0f;
            // The lamp: a half disc facing right, flat side on the left.
            if (x >= 10 && x <= 30 && dx * dx + dy * dy <= 20.0f * 20.0f) {
                put(x, y, {1, 1, 1, 1});
                continue;
            }
            // Three beams, 5 pixels thick.
            if (x >= 36 && x <= 60)
                for (float row : {16.0f, 32.0f, 48.0f})
                    if (std::fabs(float(y) - row) <= 2.5f) put(x, y, beam);
        }
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = tex;
    return sprite;
}

engine::Button& faceButton(ui::Parent row, const char* name, int slot) {
    // The centre of the slot, hence the centred pivot below. Slots are 78 units apart: slot 0 is
    // centred at 32, slot 3 at 3 * 78 + 32 = 266.
    const float x = float(slot) * (kButton + kGap) + kButton * 0.5f;
    ui::Layout l = ui::Layout::at(ui::kLeft, {x, 0}, {kButton, kButton});
    l.pivot = ui::kCenter;
    auto& sprites = row.object->scene().engine().service<engine::UiSprites>();
    return ui::makeButton(row, name, l, "", sprites.roundedRect(12), kButtonFace);
}

Image& icon(ui::Parent parent, const char* name, const ui::Layout& l, const engine::Sprite& s,
            Vec4 color = kIcon) {
    Image& img = ui::makeImage(parent, name, l, s, color);
    // Pictures must not catch the pointer, or they would stand between it and the button they
    // decorate.
    img.raycastTarget = false;
    return img;
}

void caption(ui::Parent b, const char* text) {
    // Spans 30 to 14 units below the button's centre, clear of a 34-unit icon raised by 6, whose
    // lower edge is at -11.
    engine::Text& t =
        ui::makeText(b, "Label", ui::Layout::centered({0, -22}, {62, 16}), text, 12, kIcon);
    t.raycastTarget = false;
}

}  // namespace

void addHeadlightSprites(engine::Scene& scene) {
    engine::Resources& res = scene.engine().resources();
    // Both names are registered together, so finding the first means a repeated call has nothing
    // left to add.
    if (res.load<engine::Sprite>("light-on")) return;
    res.addAsset<engine::Sprite>("light-on", [] { return headlampSprite(kHeadlampOff); });
    res.addAsset<engine::Sprite>("light-of", [] { return headlampSprite(kHeadlampOn); });
}

CockpitButtons buildCockpitButtons(engine::Scene& scene, GameplayHud& hud,
                                   engine::Component& controls) {
    CockpitButtons out;
    // Without a row to build into, the caller gets a default-constructed result and no logic
    // objects are created.
    if (!hud.cockpitButtons) return out;
    addHeadlightSprites(scene);
    auto& sprites = scene.engine().service<engine::UiSprites>();
    // Null when the controls are of another type; both scripts below then receive a null pointer.
    auto* input = dynamic_cast<VehicleStandardInput*>(&controls);
    ui::Parent row(*hud.cockpitButtons);

    GameObject& logic = scene.CreateGameObject("BusComponents", &hud.cockpitButtons->transform());
    auto& lights = logic.AddComponent<BusComponentsScript>();
    lights.controls = input;
    out.lights = &lights;

    out.headlight = &faceButton(row, "HeadlightButton", 0);
    out.headlightPicture = &icon(*out.headlight, "Picture", ui::Layout::centered({0, 6}, {40, 40}),
                                 *scene.engine().resources().load<engine::Sprite>("light-on"));
    lights.headlightonoff = out.headlightPicture;
    out.headlight->onClick.addListener(lights, "headlightclicked");

    out.leftIndicator = &faceButton(row, "LeftIndicatorButton", 1);
    icon(*out.leftIndicator, "Arrow", ui::Layout::centered({0, 6}, {34, 34}),
         sprites.arrow(engine::ArrowDirection::Left), kIndicatorAmber);
    out.leftIndicator->onClick.addListener(lights, "leftIndicatorclicked");

    out.hazard = &faceButton(row, "HazardButton", 2);
    icon(*out.hazard, "Triangle", ui::Layout::centered({0, 6}, {36, 36}),
         sprites.arrow(engine::ArrowDirection::Up), kHazardRed);
    // Drawn after the red triangle and in the button's own colour, so it hollows the triangle into
    // a warning sign's outline.
    icon(*out.hazard, "Inner", ui::Layout::centered({0, 2}, {16, 16}),
         sprites.arrow(engine::ArrowDirection::Up), kButtonFace);
    out.hazard->onClick.addListener(lights, "emergencyindicatorclicked");

    out.rightIndicator = &faceButton(row, "RightIndicatorButton", 3);
    icon(*out.rightIndicator, "Arrow", ui::Layout::centered({0, 6}, {34, 34}),
         sprites.arrow(engine::ArrowDirection::Right), kIndicatorAmber);
    out.rightIndicator->onClick.addListener(lights, "rightIndicatorclicked");

    // The horn sounds while it is held: the press and the release are two calls.
    {
        // Slot 4, centred at 344. The position repeats the sum in faceButton, so a change to the
        // spacing there has to be made here too.
        const float x = 4.0f * (kButton + kGap) + kButton * 0.5f;
        ui::Layout l = ui::Layout::at(ui::kLeft, {x, 0}, {kButton, kButton});
        l.pivot = ui::kCenter;
        Image& horn = ui::makeImage(row, "HornButton", l, sprites.roundedRect(12), kButtonFace);
        out.horn = &horn;
        icon(horn, "Bell", ui::Layout::centered({0, 6}, {34, 34}), sprites.ring(64, 12));
        caption(horn, "HORN");
        engine::EventTrigger& hold = ui::eventTrigger(horn.gameObject());
        hold.add(engine::PointerEventKind::PointerDown)
            .callback.addListener(lights, "HornbtnClickeddown");
        hold.add(engine::PointerEventKind::PointerUp)
            .callback.addListener(lights, "HornbtnClickedup");
        auto& shade = horn.gameObject().AddComponent<engine::Selectable>();
        shade.targetGraphic = &horn;
    }

    // The siren: the on button and the off button take turns in one place.
    GameObject& sirenLogic =
        scene.CreateGameObject("SirenButtons", &hud.cockpitButtons->transform());
    auto& siren = sirenLogic.AddComponent<SironScript>();
    siren.controls = input;
    out.siren = &siren;
    // Both take slot 5 and overlap exactly, so just one of the pair should be active at a time.
    out.sirenOn = &faceButton(row, "SirenOnButton", 5);
    out.sirenOff = &faceButton(row, "SirenOffButton", 5);
    for (auto [b, lit] : {std::pair{out.sirenOn, false}, std::pair{out.sirenOff, true}}) {
        icon(*b, "Red", ui::Layout::centered({-9, 8}, {16, 16}), sprites.circle(32),
             lit ? kSirenRedLit : kSirenRedDark);
        icon(*b, "Blue", ui::Layout::centered({9, 8}, {16, 16}), sprites.circle(32),
             lit ? kSirenBlueLit : kSirenBlueDark);
        caption(*b, lit ? "OFF" : "SIREN");
    }
    out.sirenOn->onClick.addListener(siren, "Sirenbtn1");
    out.sirenOff->onClick.addListener(siren, "Sirenbtn2");
    siren.siren1 = &out.sirenOn->gameObject();
    siren.siren2 = &out.sirenOff->gameObject();
    // The siren starts silent, so the off button starts hidden; left active, it would cover the on
    // button made before it.
    siren.siren2->SetActive(false);

    auto& keys = logic.AddComponent<CockpitKeys>();
    keys.buttons = &lights;
    keys.siren = &siren;
    return out;
}

}  // namespace game
