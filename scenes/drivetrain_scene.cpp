/*
 * Sets up a driving sandbox: ground, a parked fleet, an orbiting camera and a dashboard.
 * DrivetrainGround::heightAt shapes the ground, and its samples feed both the visible mesh and the
 * collider, so wheels roll on what is seen. buildDrivetrainScene makes the vehicles before the
 * camera, which needs one to look at, and the camera before the dashboard, which keeps a pointer
 * to its orbit component. The ABS, 4WD and reset buttons act through GUIController, while the
 * phone pedals write straight into the car controllers' inputs.
 */
#include "scenes/drivetrain_scene.h"

#include <algorithm>
#include <cmath>

#include "drivetrain/camera_default.h"
#include "drivetrain/car_controller.h"
#include "drivetrain/drivetrain_autoplay.h"
#include "drivetrain/drivetrain_telemetry.h"
#include "drivetrain/gui_controller.h"
#include "drivetrain/vehicle_changer.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/input/bindings.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/prefab_kit.h"
#include "engine/render/textures.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "scenes/daylight.h"
#include "scenes/drivetrain_prefab.h"

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace kit = engine::prefab_kit;
namespace ui = engine::ui;
namespace dt = drivetrain;

// The way out of the sandbox by keys and pad: Escape, the pad's Back or B press Home.
class SandboxHomeKeys final : public engine::Component {
public:
    engine::Handle<engine::Button> home;
    void Update() override {
        const engine::Input& in = engine().input();
        // Presses the real button, so keys and clicks share the listener that leaves the scene.
        // The handle is tested first, as the button may not be set.
        if (home && engine::actionPressed(in, engine::Action::MenuBack)) home->press();
    }
};

constexpr int kSamples = 161;       // per side
constexpr float kCell = 4.0f;       // metres
// Half of 160 cells of 4 m, negated, which centres the 640 m square on the world; it has to change
// with the two values above.
constexpr float kOrigin = -320.0f;  // world x and z of sample (0, 0)

float smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Smoothstep: level at both ends, so the hills meet the pad without a crease. 0.25 gives
    // 0.0625 * 2.5 = 0.156.
    return t * t * (3 - 2 * t);
}

void buildGround(engine::Scene& s) {
    using G = DrivetrainGround;
    auto field = engine::HeightGrid::flat(kSamples, kSamples, kCell);
    field.origin = {kOrigin, 0, kOrigin};
    std::vector<float> padMask(field.heights.size(), 0.0f);
    for (int z = 0; z < kSamples; ++z)
        for (int x = 0; x < kSamples; ++x) {
            const float wx = kOrigin + float(x) * kCell, wz = kOrigin + float(z) * kCell;
            field.at(x, z) = G::heightAt(wx, wz);
            // Samples lie at multiples of 4 m and the test is strict, so the painted ones run from
            // x = -8 to 8; those at 12 are left out.
            const bool pad = std::fabs(wx) < 12 && wz < G::kSlopeEnd + 20;
            padMask[field.index(x, z)] = pad ? 1.0f : 0.0f;
        }
    engine::TerrainPaint paint;
    paint.uvPerMetre = 0.15f;
    paint.rockSlope = 0.2f;
    paint.rockHeight = 40.0f;
    paint.road = [&](int x, int z) { return padMask[field.index(x, z)]; };
    auto ground = engine::Material::make("ground", Vec4(1), engine::Material::Shading::Terrain);
    ground->setTexture("_MainTex", engine::textures::grass());
    ground->setTexture("_Tex1", engine::textures::rock());
    ground->setTexture("_Tex2", engine::textures::road());
    auto& terrain = kit::meshObject(s, "Terrain", engine::mesh_kit::terrain(field, paint), ground);
    // The collider's grid carries its own origin, so its object stays at the world origin.
    auto& tc = s.CreateGameObject("Ground").AddComponent<engine::TerrainCollider>();
    // The paint lambda reads field through a reference, so the mesh has to be built before the
    // grid is moved away here.
    tc.setGrid(std::move(field));
    tc.friction = 1.0f;
    (void)terrain;

    // Distance boards along the pad every 50 m.
    const auto white = engine::Material::make("board", {0.95f, 0.95f, 0.9f, 1});
    // The boards stand at a fixed height meant for level ground, hence the stop before the slope.
    for (float z = G::kStartZ; z < G::kSlopeStart; z += 50)
        kit::meshObject(s, "Board", engine::mesh_kit::box({0.3f, 1.2f, 0.1f}), white, nullptr,
                        {-14, 0.6f, z});
}

void buildDashboard(engine::Scene& s, dt::CameraDefault& orbit) {
    auto& canvas = ui::makeCanvas(s, "Dashboard");
    auto& sprites = s.engine().service<engine::UiSprites>();
    auto& gui = canvas.gameObject().AddComponent<dt::GUIController>();
    gui.orbit = &orbit;
    gui.canvas = &canvas.gameObject();

    auto& dial =
        ui::makeImage(canvas, "Dial", ui::Layout::at(ui::kBottomRight, {-40, 40}, {240, 240}),
                      sprites.circle(), {0.05f, 0.06f, 0.08f, 0.8f});
    ui::makeImage(dial, "Rim", ui::Layout::fill(), sprites.ring(128, 6), {0.8f, 0.8f, 0.8f, 1});
    // The needle points along its x axis from the dial's centre.
    auto& needle = ui::makeImage(dial, "RpmNeedle", ui::Layout::centered({0, 0}, {100, 6}),
                                 sprites.white(), {1, 0.25f, 0.1f, 1});
    // With the pivot at its left end the needle turns about the dial's centre instead of its own
    // middle. Its length of 100 stays inside the dial's radius of 120.
    if (auto* r = needle.gameObject().GetComponent<engine::RectTransform>()) r->pivot = {0, 0.5f};
    gui.rpmNeedle = &needle.gameObject();
    gui.speedUI = &ui::makeText(dial, "Speed", ui::Layout::centered({0, -40}, {200, 50}), "", 44);
    gui.unitUI = &ui::makeText(dial, "Unit", ui::Layout::centered({0, -78}, {200, 28}), "", 22);
    gui.gearUI =
        &ui::makeText(canvas, "Gear", ui::Layout::at(ui::kBottomRight, {-300, 60}, {80, 80}), "",
                      56, {1, 0.85f, 0.3f, 1});
    gui.switchesUI =
        &ui::makeText(canvas, "Switches", ui::Layout::at(ui::kBottomRight, {-40, 290}, {420, 30}),
                      "", 22, {1, 1, 1, 1}, engine::TextAnchor::MiddleRight);
    gui.switchesUI->outline = true;
    gui.gearUI->outline = true;
    // The reference return type is spelled out because a lambda would otherwise deduce a plain
    // GameObject and try to copy it.
    gui.transaxleButtonTemplate = [](engine::GameObject& parent) -> engine::GameObject& {
        return ui::makeButton(parent, "AxleButton", ui::Layout::at(ui::kTopLeft, {0, 0}, {240, 44}),
                              "Axle")
            .gameObject();
    };

    auto& absButton = ui::makeButton(canvas, "AbsButton",
                                     ui::Layout::at(ui::kTopRight, {-40, -40}, {140, 56}), "ABS");
    absButton.onClick.addListener([&gui] { gui.ToggleAbs(true); });
    auto& awdButton = ui::makeButton(canvas, "AwdButton",
                                     ui::Layout::at(ui::kTopRight, {-200, -40}, {140, 56}), "4WD");
    awdButton.onClick.addListener([&gui] { gui.ToggleAwd(true); });
    auto& reset = ui::makeButton(canvas, "ResetButton",
                                 ui::Layout::at(ui::kTopRight, {-360, -40}, {140, 56}), "RESET");
    reset.onClick.addListener([&gui] { gui.levelReset(); });
    // Home, back to the main menu, with its title overlay already passed.
    auto& home = ui::makeButton(canvas, "HomeButton",
                                ui::Layout::at(ui::kTopLeft, {40, -40}, {140, 56}), "HOME");
    engine::Scene* scene = &s;
    home.onClick.addListener([scene] {
        runState(scene->engine()).BGG = true;
        // Restores normal speed, so that a paused or slowed clock is not carried into the menu.
        scene->engine().time().timeScale = 1.0f;
        scene->engine().scenes().LoadScene(scenes::kMainMenu);
    });
    s.CreateGameObject("HomeKeys").AddComponent<SandboxHomeKeys>().home = &home;
    ui::makeText(canvas, "Help", ui::Layout::at(ui::kTopLeft, {200, -40}, {800, 60}),
                 "Drag: orbit   Scroll: zoom   Right-click a vehicle: drive it", 20,
                 {1, 1, 1, 0.8f}, engine::TextAnchor::MiddleLeft)
        .outline = true;

    const engine::Platform platform = s.engine().input().platform();
    // The rest is for phones only; controls meant for other platforms have to be added above this
    // return.
    if (platform != engine::Platform::Android && platform != engine::Platform::IPhone) return;
    // On a phone the pedals sit under the thumbs; tilt steers.
    auto pedal = [&](const char* name, Vec2 anchor, Vec2 at, const char* label, auto set) {
        auto& b = ui::makeButton(canvas, name, ui::Layout::at(anchor, at, {170, 200}), label,
                                 sprites.pedal());
        auto& trigger = ui::eventTrigger(b.gameObject());
        // set and scene are captured by value, since the events arrive after pedal has returned.
        // The cars are looked up at each press and release, so the pedal reaches those that exist
        // then, without knowing which one is in use.
        auto apply = [scene, set](bool held) {
            for (dt::CarController* c : scene->FindObjectsOfType<dt::CarController>())
                set(c->inputs, held);
        };
        trigger.addListener(engine::PointerEventKind::PointerDown,
                            [apply](const engine::PointerEventData&) { apply(true); });
        // Without the release the input would stay held after the finger lifts.
        trigger.addListener(engine::PointerEventKind::PointerUp,
                            [apply](const engine::PointerEventData&) { apply(false); });
    };
    pedal("GasPedal", ui::kBottomRight, {-320, 40}, "GAS",
          [](dt::Inputs& in, bool held) { in.throttlePedal = held; });
    pedal("BrakePedal", ui::kBottomLeft, {40, 40}, "BRAKE",
          [](dt::Inputs& in, bool held) { in.brakePedal = held; });
}

}  // namespace

// Height is a straight ramp along z plus hills that fade in across x. Up to kPadHalfWidth from the
// centre line the hills count for nothing, 20 m further out for half, and from 40 m for all.
// kSlopeEnd must differ from kSlopeStart, because their difference is a divisor.
float DrivetrainGround::heightAt(float x, float z) {
    // The climb, then a plateau; the pad is flat.
    const float climb = std::clamp((z - kSlopeStart) / (kSlopeEnd - kSlopeStart), 0.0f, 1.0f);
    const float base = climb * kSlopeRise;
    // Rolling country rises out of the pad's edges.
    const float edge = smooth01((std::fabs(x) - kPadHalfWidth) / 40.0f);
    // Lies between -1 and 11 m, so a hollow can dip just below the level of the pad.
    const float hills = 5.0f + 4.0f * std::sin(x * 0.031f) * std::cos(z * 0.023f) +
                        2.0f * std::sin(x * 0.07f + z * 0.05f);
    return base + edge * hills;
}

void buildDrivetrainScene(engine::Scene& s, const DrivetrainFleet& fleet, bool autoplay) {
    addDaylight(s, 0.002f);
    buildGround(s);

    using G = DrivetrainGround;
    // y = 0 relies on the pad being level at the start line; the three vehicles stand side by side
    // across it.
    auto& pickup = buildDrivetrainVehicle(s, fleet.pickup, {0, 0, G::kStartZ});
    // Passes the pickup's own tuning again, because the hitch is located from it.
    buildDrivetrainTrailer(s, pickup, fleet.pickup, fleet.trailer);
    buildDrivetrainVehicle(s, fleet.coupe, {-10, 0, G::kStartZ});
    buildDrivetrainVehicle(s, fleet.truck, {11, 0, G::kStartZ});

    auto& cam = s.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({-6, 4, G::kStartZ - 12});
    cam.transform().lookAt({0, 1, G::kStartZ});
    auto& lens = cam.AddComponent<engine::Camera>();
    lens.fieldOfViewDeg = 55;
    lens.farClip = 900;
    cam.AddComponent<engine::AudioListener>();
    auto& orbit = cam.AddComponent<dt::CameraDefault>();
    orbit.TargetLookAt = &pickup.transform();
    orbit.Distance = 12;
    orbit.DistanceMin = 4;
    orbit.DistanceMax = 25;

    s.CreateGameObject("VehicleChanger").AddComponent<dt::VehicleChanger>().orbit = &orbit;
    s.CreateGameObject("Telemetry").AddComponent<dt::DrivetrainTelemetry>();
    buildDashboard(s, orbit);
    // The autoplay takes the slope's top from the same constant that shapes the ground, so the two
    // cannot drift apart.
    if (autoplay)
        s.CreateGameObject("Autoplay").AddComponent<dt::DrivetrainAutoplay>().slopeTopZ =
            G::kSlopeEnd;
}

}  // namespace game
