#include "scenes/route_guide_hud.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/prefab_kit.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_sprites.h"
#include "level/checkpoint_notice.h"
#include "level/route_guide.h"
#include "scenes/hud_kit.h"
#include "scenes/hud_palette.h"

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace ui = engine::ui;

// In the top row, left of the clock, level with it (the parking gauge takes the same place on
// the right): the strip under the top row is the messages' slot, where the key hint, the
// rewards and the warnings show and would hide it.
constexpr Vec2 kPanelSize{172, 56};
constexpr float kClockHalfWidth = 95;
constexpr float kPanelGap = 14;                               ///< between the clock and the panel
constexpr float kPanelTop = 24 + (60 - kPanelSize.y) * 0.5f;  ///< canvas units from the top edge
constexpr float kPanelRightOfMiddle = -(kClockHalfWidth + kPanelGap + kPanelSize.x * 0.5f);
constexpr float kArrowSize = 44;

// Tall enough to stand over the hills and trees between, thin enough not to hide the stop.
constexpr float kBeaconHeightM = 40;
constexpr float kBeaconWidthM = 1.5f;

}  // namespace

RouteGuide& buildRouteGuide(engine::Canvas& canvas, VehicleStandardInput& controls,
                            engine::GameObject* finish) {
    engine::Scene& s = canvas.scene();
    auto& sprites = s.engine().service<engine::UiSprites>();
    engine::Image& panel =
        ui::makeImage(canvas, "RouteGuidePanel",
                      hud_kit::fromCorner(ui::kTop, {kPanelRightOfMiddle, kPanelTop}, kPanelSize),
                      sprites.roundedRect(), hud_palette::kPanel);
    panel.raycastTarget = false;
    engine::Image& arrow = ui::makeImage(
        panel, "RouteArrow", hud_kit::fromCorner(ui::kLeft, {14, 0}, {kArrowSize, kArrowSize}),
        sprites.arrow(engine::ArrowDirection::Up), hud_palette::kRoute);
    arrow.raycastTarget = false;
    ui::Layout textLayout = ui::Layout::stretch({0, 0}, {1, 1}, {-(kArrowSize + 34), -10});
    textLayout.position = {(kArrowSize + 14) * 0.5f, 0};
    engine::Text& distance = hud_kit::label(panel, "RouteDistanceText", textLayout, "", 30,
                                            hud_kit::kIcon, engine::TextAnchor::MiddleCenter);

    engine::GameObject& beacon = s.CreateGameObject("ObjectiveBeacon");
    auto glow =
        engine::Material::make("beacon", hud_palette::kRoute, engine::Material::Shading::Unlit);
    auto& column = engine::prefab_kit::meshObject(
        s, "Column", engine::mesh_kit::box({kBeaconWidthM, kBeaconHeightM, kBeaconWidthM}), glow,
        &beacon.transform(), {0, kBeaconHeightM * 0.5f + 3.0f, 0});
    column.GetComponent<engine::MeshRenderer>()->castShadows = false;
    column.GetComponent<engine::MeshRenderer>()->landmark = true;
    auto& top = engine::prefab_kit::meshObject(s, "Top", engine::mesh_kit::sphere(2.2f), glow,
                                               &beacon.transform(), {0, kBeaconHeightM + 3.0f, 0});
    top.GetComponent<engine::MeshRenderer>()->castShadows = false;
    top.GetComponent<engine::MeshRenderer>()->landmark = true;
    beacon.SetActive(false);

    // On an object of its own: it hides the panel and the beacon while there is nothing to show.
    auto& guide = s.CreateGameObject("RouteGuide").AddComponent<RouteGuide>();
    guide.panel = &panel.gameObject();
    guide.controls = &controls;
    guide.finish = finish;
    guide.arrow = &arrow.transform();
    guide.distanceText = &distance;
    guide.beacon = &beacon;
    return guide;
}

void buildCheckpointNotice(engine::Canvas& canvas, std::vector<engine::GameObject*> gates) {
    engine::Scene& s = canvas.scene();
    auto& sprites = s.engine().service<engine::UiSprites>();
    // A message like the others: in their slot under the top row.
    engine::Image& panel =
        ui::makeImage(canvas, "CheckpointNotice",
                      hud_kit::fromCorner(ui::kTop, {0, hud_kit::kMessageFromTop}, {260, 50}),
                      sprites.roundedRect(), hud_palette::kPanel);
    panel.raycastTarget = false;
    hud_kit::label(panel, "CheckpointText", ui::Layout::fill(6), "CHECKPOINT", 28,
                   hud_palette::kCheckpointText);
    auto& notice = s.CreateGameObject("CheckpointWatch").AddComponent<CheckpointNotice>();
    notice.gates = std::move(gates);
    notice.notice = &panel.gameObject();
}

}  // namespace game
