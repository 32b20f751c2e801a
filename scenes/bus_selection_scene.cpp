// "BusSelection": the garage. The five buses of the driving scenes stand in a row in a
// showroom, each turning on its own turntable; the camera glides from one to the next. Money,
// price, lock, Buy, the purchase and not-enough-money dialogs, Select and Back over it.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/texture.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/prefab_kit.h"
#include "engine/render/projector.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/text.h"
#include "flow/bus_rotation.h"
#include "flow/bus_selection_script_new.h"
#include "flow/garage_floor_decal.h"
#include "scenes/bus_prefab.h"
#include "scenes/daylight.h"
#include "scenes/game_content.h"
#include "scenes/menu_kit.h"
#include "scenes/menu_scenes.h"
#include "vehicle/vehicle_controller.h"
#include "world/decal_settings.h"
#include "world/rotaearound.h"

namespace game {

namespace {

namespace ui = engine::ui;
namespace kit = engine::prefab_kit;
using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

/// Metres between two buses of the row.
constexpr float kBusSpacing = 30.0f;
/// Prices of buses 2 to 5, in XP.
const std::vector<int> kBusPrices = {3000, 6000, 10000, 15000};
/// The camera covers this share of the way to the next bus's viewpoint per second.
constexpr float kGlideFactor = 3.0f;
/// Degrees per second the turntables turn.
constexpr int kTurnSpeed = 25;

// Keeps the view wide enough across in a tall window: the vertical angle grows so that the
// horizontal one never drops below what a landscape window shows at the authored angle.
class FitViewToWindow final : public engine::Component {
public:
    float landscapeFovDeg = 50;  ///< vertical, at 16:9 and wider
    void LateUpdate() override {
        const engine::Vec2 w = engine().input().screenSize();
        auto* cam = gameObject().GetComponent<engine::Camera>();
        if (!cam || w.y <= 0) return;
        const float aspect = w.x / w.y;
        const float halfAcross =
            std::atan(std::tan(glm::radians(landscapeFovDeg) * 0.5f) * (16.0f / 9.0f));
        const float wanted = glm::degrees(2 * std::atan(std::tan(halfAcross) / aspect));
        cam->fieldOfViewDeg = std::clamp(wanted, landscapeFovDeg, 100.0f);
    }
};

// Names the bus on show and its price in the purchase dialog's message while it is up.
class BuyDialogWording final : public engine::Component {
public:
    BusSelectionScriptNew* garage = nullptr;
    engine::Text* message = nullptr;
    std::vector<std::string> titles;  ///< of buses 1..5
    void LateUpdate() override {
        if (!garage || !message) return;
        const int n = garage->currentBus;
        if (n < 2 || n - 2 >= int(garage->busPrices.size()) || n - 1 >= int(titles.size())) return;
        const std::string text = std::to_string(n) + ". " + titles[size_t(n - 1)] + " for " +
                                 std::to_string(garage->busPrices[size_t(n - 2)]) +
                                 "XP.\nThe price comes off your XP.";
        if (message->text != text) message->text = text;
    }
};

Vec3 busSpot(int bus) {
    return {float(bus - 1) * kBusSpacing, 0, 0};
}

// A ring painted round a bus on the garage floor, in `colour`, clear inside.
std::shared_ptr<engine::Texture> floorRing(Vec4 colour) {
    constexpr int kSize = 64;
    auto t = engine::Texture::make(kSize, kSize);
    t->wrap = engine::Texture::Wrap::Clamp;
    t->filter = engine::Texture::Filter::Linear;
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (float(x) + 0.5f) / kSize * 2 - 1,
                        dy = (float(y) + 0.5f) / kSize * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = d > 1.0f || d < 0.88f ? 0.0f : 0.85f;
            t->setPixel(x, y, byte(colour.x), byte(colour.y), byte(colour.z), byte(a * colour.w));
        }
    return t;
}

// The showroom the garage instantiates as "offroad1": a dirt yard with a pedestal under each
// bus and a few rocks and trees around it.
GameObject& buildShowroom(engine::Scene& s) {
    GameObject& root = s.CreateGameObject("offroad1");
    auto dirt = engine::Material::make("yard", {0.42f, 0.36f, 0.27f, 1});
    kit::meshObject(s, "Yard", engine::mesh_kit::plane(400, 200, 4), dirt, &root.transform(),
                    {2 * kBusSpacing, -0.02f, 0});
    auto stone = engine::Material::make("pedestal", {0.55f, 0.56f, 0.58f, 1});
    for (int b = 1; b <= kBusCount; ++b)
        kit::meshObject(s, "Pedestal" + std::to_string(b),
                        engine::mesh_kit::cylinder(10.5f, 0.2f, 40), stone, &root.transform(),
                        busSpot(b) + Vec3(0, -0.1f, 0));
    for (int k = 0; k < 12; ++k) {
        GameObject& t = kit::tree(s, 7.0f + float(k % 3), uint32_t(k + 1));
        t.transform().SetParent(&root.transform(), false);
        t.transform().setLocalPosition({-20.0f + 15.0f * float(k), 0, 28.0f + 6.0f * float(k % 2)});
        GameObject& r = kit::rock(s, 1.2f + 0.3f * float(k % 4), uint32_t(k + 7));
        r.transform().SetParent(&root.transform(), false);
        r.transform().setLocalPosition({-12.0f + 15.0f * float(k), 0, 16.0f});
    }
    return root;
}

}  // namespace

void buildBusSelectionScene(engine::Scene& s, const GameContent& content) {
    engine::Engine& eng = s.engine();
    engine::UiSprites& sp = eng.service<engine::UiSprites>();
    if (!eng.resources().prefab("offroad1")) eng.resources().addPrefab("offroad1", buildShowroom);
    addDaylight(s, 0.002f);
    menu::addButtonClick(s);

    GameObject& scriptObj = s.CreateGameObject("BusSelectionScript");
    scriptObj.SetActive(false);
    auto& garage = scriptObj.AddComponent<BusSelectionScriptNew>();

    // The buses, each on a turntable whose own x axis points up, so turning about it spins
    // the bus on the spot.
    for (int b = 1; b <= kBusCount; ++b) {
        GameObject& table = s.CreateGameObject("Turntable" + std::to_string(b));
        table.transform().setPosition(busSpot(b));
        table.transform().setRotation(engine::quatFromEulerDeg({0, 0, 90}));
        table.AddComponent<BusRotation>().speed = kTurnSpeed;
        BusParts bus = buildGameplayBus(s, content.bus(b));
        // On show only: held by its turntable, not driven.
        bus.root->GetComponent<engine::RigidBody>()->setKinematic(true);
        bus.vehicle->setEnabled(false);
        bus.root->transform().SetParent(&table.transform(), false);
        bus.root->transform().setLocalPosition({0, 0, 0});
        bus.root->transform().setLocalRotation(engine::quatFromEulerDeg({0, 0, -90}));
        garage.Bus[size_t(b - 1)] = bus.root;
        table.AddComponent<rotaearound>().bus = bus.root;  // what this table turns
        // The viewpoint: ahead and to the side of the bus, a little above it.
        GameObject& view = s.CreateGameObject("cmra" + std::to_string(b));
        const Vec3 eye = busSpot(b) + Vec3(8, 4.5f, 15);
        view.transform().setPosition(eye);
        view.transform().lookAt(busSpot(b) + Vec3(0, 1.8f, 0));
        garage.cmraPoints[size_t(b - 1)] = &view.transform();
    }

    // The ring on the yard round the bus on show: green for the bus picked to drive, blue for
    // another one owned, red for one for sale.
    {
        GameObject& mark = s.CreateGameObject("FloorDecal");
        auto& projector = mark.AddComponent<engine::Projector>();
        projector.material = engine::Material::make("garage floor ring", {1, 1, 1, 1});
        projector.orthographicSize = 12.0f;  // just outside the pedestal, clear of the bus
        projector.farClip = 12.0f;
        auto& decal = mark.AddComponent<DecalSettings>();
        decal.SelfDecalImage = floorRing({0.2f, 0.85f, 0.3f, 1});
        decal.FriendlyDecalImage = floorRing({0.25f, 0.55f, 0.95f, 1});
        decal.EnemyDecalImage = floorRing({0.9f, 0.2f, 0.15f, 1});
        decal.NeutralDecalImage = floorRing({0.8f, 0.8f, 0.8f, 1});
        auto& follow = mark.AddComponent<GarageFloorDecal>();
        follow.garage = &garage;
        for (int b = 1; b <= kBusCount; ++b) {
            GameObject& spot = s.CreateGameObject("FloorDecalSpot" + std::to_string(b));
            spot.transform().setPositionAndRotation(busSpot(b) + Vec3(0, 8, 0),
                                                    engine::lookRotation({0, -1, 0}, {0, 0, 1}));
            follow.spots.push_back(&spot.transform());
        }
    }

    GameObject& cam = s.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    cam.AddComponent<engine::Camera>().fieldOfViewDeg = 50;
    cam.AddComponent<FitViewToWindow>();
    cam.AddComponent<engine::AudioListener>();
    cam.transform().setPosition(garage.cmraPoints[0]->position());
    cam.transform().setRotation(garage.cmraPoints[0]->rotation());

    engine::Canvas& c = menu::canvas(s, "GarageCanvas");
    GameObject& buttons = ui::makeRect(c, "GarageButtons", ui::Layout::fill()).gameObject();
    engine::Button& back =
        menu::button(buttons, "BackButton", ui::Layout::at(ui::kTopLeft, {90, -56}, {150, 72}),
                     "BACK", garage, "BackButtonClicked", {}, menu::kButtonQuiet);
    engine::Image& cashPanel =
        ui::makeImage(c, "CashPanel", ui::Layout::at(ui::kTopRight, {-130, -56}, {230, 72}),
                      sp.roundedRect(16), menu::kPanel);
    // The unit on the left, the number in the rest of the panel: a long total shrinks to fit
    // rather than run over the unit.
    engine::Text& cash = menu::label(cashPanel, "CashText",
                                     ui::Layout{{0, 0}, {1, 1}, ui::kCenter, {35, 0}, {-90, -16}},
                                     " 0", 34, menu::kAccent, engine::TextAnchor::MiddleRight);
    menu::label(cashPanel, "CashUnit", ui::Layout::at(ui::kLeft, {35, 0}, {50, 40}), "XP", 26);

    for (int b = 1; b <= kBusCount; ++b) {
        engine::Image& d = ui::makeImage(c, "d" + std::to_string(b),
                                         ui::Layout::at(ui::kTop, {0, -170}, {440, 100}),
                                         sp.roundedRect(16), menu::kPanel);
        d.raycastTarget = false;
        const BusModel& model = content.bus(b);
        menu::label(d, "Name", ui::Layout::at(ui::kTop, {0, -8}, {400, 44}),
                    std::to_string(b) + ". " + model.title, 34, menu::kAccent);
        menu::label(d, "Facts", ui::Layout::at(ui::kBottom, {0, 10}, {400, 32}),
                    std::to_string(int(model.rig.mass / 1000)) + " t   " +
                        std::to_string(int(model.rig.bodySize.z)) + " m long   " +
                        std::to_string(int(model.rig.topSpeed * 3.6f)) + " km/h",
                    24);
        d.gameObject().SetActive(false);
        garage.d[size_t(b - 1)] = &d.gameObject();
    }

    engine::Button& left =
        menu::button(buttons, "LeftButton", ui::Layout::at(ui::kLeft, {70, 0}, {96, 110}), "<",
                     garage, "LeftButtonClicked", {}, menu::kButtonQuiet);
    engine::Button& right =
        menu::button(buttons, "RightButton", ui::Layout::at(ui::kRight, {-70, 0}, {96, 110}), ">",
                     garage, "rightButtonClicked", {}, menu::kButtonQuiet);
    engine::Image& lock =
        ui::makeImage(buttons, "Locked", ui::Layout::at(ui::kBottom, {0, 330}, {120, 120}),
                      sp.circle(128), {0.1f, 0.1f, 0.12f, 0.85f});
    lock.raycastTarget = false;
    GameObject& shackle = ui::makeImage(lock, "Shackle", ui::Layout::centered({0, 18}, {54, 54}),
                                        sp.ring(64, 10), menu::kAccent)
                              .gameObject();
    shackle.GetComponent<engine::Image>()->raycastTarget = false;
    engine::Image& lockBody =
        ui::makeImage(lock, "LockBody", ui::Layout::centered({0, -14}, {64, 46}), sp.roundedRect(8),
                      menu::kAccent);
    lockBody.raycastTarget = false;
    lock.gameObject().SetActive(false);
    // Outside the button group, so the price stays up while the purchase dialog asks.
    engine::Text& price = menu::label(
        c, "BusPriceText", ui::Layout::at(ui::kBottom, {0, 240}, {300, 50}), "", 38, menu::kAccent);
    engine::Button& buy =
        menu::button(buttons, "BuyButton", ui::Layout::at(ui::kBottom, {0, 170}, {260, 76}), "BUY",
                     garage, "BuyButtonClicked");
    buy.gameObject().SetActive(false);
    engine::Button& select =
        menu::button(buttons, "SelectButton", ui::Layout::at(ui::kBottom, {0, 70}, {320, 88}),
                     "SELECT", garage, "SelectButtonClicked");

    // Above the price and the Buy button, so the price stays in sight while it is asked about.
    menu::Dialog buyDialog =
        menu::dialog(c, "BuyDialog", {560, 330}, "BUY THIS BUS?", "The price comes off your XP.");
    if (auto* at = buyDialog.panel->GetComponent<engine::RectTransform>()) {
        at->anchorMin = at->anchorMax = ui::kBottom;
        at->pivot = {0.5f, 0};
        at->anchoredPosition = {0, 290};
    }
    auto& wording = buyDialog.root->AddComponent<BuyDialogWording>();
    wording.garage = &garage;
    wording.message =
        buyDialog.panel->transform().Find("Message")->gameObject().GetComponent<engine::Text>();
    for (int b = 1; b <= kBusCount; ++b) wording.titles.push_back(content.bus(b).title);
    engine::Button& yes =
        menu::button(*buyDialog.body, "YesButton", ui::Layout::centered({-125, 0}, {210, 76}),
                     "YES", garage, "YesButtonClickedBuyDialog");
    engine::Button& no =
        menu::button(*buyDialog.body, "NoButton", ui::Layout::centered({125, 0}, {210, 76}), "NO",
                     garage, "NoButtonClickedBuyDialog", {}, menu::kButtonQuiet);
    (void)yes;
    menu::Dialog poor = menu::dialog(c, "NotEnoughCashDialog", {560, 360}, "NOT ENOUGH XP",
                                     "Drive the career to earn more.");
    engine::Button& ok =
        menu::button(*poor.body, "OkButton", ui::Layout::centered({0, 0}, {240, 76}), "OK", garage,
                     "OkButtonNotEnoughCash");

    menu::addLoadingPicture(s);
    // The back key closes a dialog first, else leaves the garage.
    engine::FocusNavigator& focus =
        menu::addFocus(s, {&no.gameObject(), &ok.gameObject(), &back.gameObject()});
    // A dialog opens on its harmless answer; the garage itself on SELECT, the way on to the
    // levels, so a second Enter drives on rather than going back.
    focus.safeButtons = {&no.gameObject(), &ok.gameObject(), &select.gameObject()};

    garage.cashText = &cash;
    garage.busPrices = kBusPrices;
    garage.BuyButton = &buy.gameObject();
    garage.Locked = &lock.gameObject();
    garage.BusPriceText = &price;
    garage.BuyDialog = buyDialog.root;
    garage.Exitanim = {buyDialog.panel};
    garage.NotEnoughCashDialog = poor.root;
    garage.Cashanim = {poor.panel};
    garage.mainMenu = &buttons;
    garage.leftButton = &left.gameObject();
    garage.rightButton = &right.gameObject();
    garage.cmra = &cam;
    garage.speedFactor = kGlideFactor;
    scriptObj.SetActive(true);
}

}  // namespace game
