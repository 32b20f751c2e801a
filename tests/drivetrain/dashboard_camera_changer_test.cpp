// The dashboard, the orbit camera and the vehicle switcher in a small scene: two vehicles on
// flat ground, the camera on one of them.

#include <cmath>

#include "drivetrain/camera_default.h"
#include "drivetrain/car_controller.h"
#include "drivetrain/gui_controller.h"
#include "drivetrain/vehicle_changer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_builder.h"
#include "scenes/drivetrain_prefab.h"
#include "tests/support/flat_ground.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"

namespace dt = game::drivetrain;
namespace ui = engine::ui;
using engine::GameObject;
using engine::Vec3;

namespace {

class SandboxUiTest : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Ui", [this](engine::Scene& s) {
            testing_support::addFlatGround(s, {.widthM = 400, .lengthM = 400});
            auto& rock = s.CreateGameObject("Rock");  // a collider without a body
            rock.setTag("Vehicle");
            rock.transform().setPosition({30, 1, 0});
            rock.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
            pickup = &game::buildDrivetrainVehicle(s, testing_support::shippedDrivetrain().pickup,
                                                   {0, 0, 0}, 0, true);
            truck = &game::buildDrivetrainVehicle(s, testing_support::shippedDrivetrain().truck,
                                                  {-30, 0, 0}, 0, true);
            coupe = &game::buildDrivetrainVehicle(s, testing_support::shippedDrivetrain().coupe,
                                                  {0, 0, 40}, 0, true);
            auto& cam = s.CreateGameObject("Main Camera");
            cam.transform().setPosition({5, 3, -8});
            cam.AddComponent<engine::Camera>();
            orbit = &cam.AddComponent<dt::CameraDefault>();
            orbit->TargetLookAt = &pickup->transform();
            orbit->Distance = 8;
            changer = &s.CreateGameObject("Changer").AddComponent<dt::VehicleChanger>();
            auto& canvas = ui::makeCanvas(s, "Dashboard");
            gui = &canvas.gameObject().AddComponent<dt::GUIController>();
            gui->canvas = &canvas.gameObject();
            gui->speedUI =
                &ui::makeText(canvas, "Speed", ui::Layout::centered({0, 0}, {100, 40}), "");
            gui->gearUI =
                &ui::makeText(canvas, "Gear", ui::Layout::centered({0, 50}, {100, 40}), "");
            gui->unitUI =
                &ui::makeText(canvas, "Unit", ui::Layout::centered({0, 90}, {100, 40}), "");
            gui->rpmNeedle = &ui::makeImage(canvas, "Needle", ui::Layout::centered({0, 0}, {80, 4}))
                                  .gameObject();
            gui->transaxleButtonTemplate = [](GameObject& parent) -> GameObject& {
                return ui::makeButton(parent, "AxleButton",
                                      ui::Layout::at(ui::kTopLeft, {0, 0}, {200, 40}), "Axle")
                    .gameObject();
            };
        });
    }
    dt::CarController& car(GameObject* v) { return *v->GetComponent<dt::CarController>(); }
    std::string label(size_t i) {
        return gui->transaxleButtons.at(i)->GetComponentInChildren<engine::Text>(true)->text;
    }
    /// Screen point of a world point, through the main camera.
    engine::Vec2 screenOf(Vec3 world) {
        const Vec3 p = orbit->gameObject().GetComponent<engine::Camera>()->worldToScreenPoint(
            world, input().screenSize());
        return {p.x, p.y};
    }
    void rightClick(engine::Vec2 at) {
        input().setMousePosition(at);
        input().setMouseButton(1, true);
        step();
        input().setMouseButton(1, false);
        step();
    }

    GameObject *pickup = nullptr, *truck = nullptr, *coupe = nullptr;
    dt::CameraDefault* orbit = nullptr;
    dt::VehicleChanger* changer = nullptr;
    dt::GUIController* gui = nullptr;
};

TEST_F(SandboxUiTest, DashboardShowsTheTargetAndRebuildsItsAxleButtonsOnAChange) {
    step(3);
    ASSERT_EQ(gui->transaxleButtons.size(), 2u);
    EXPECT_EQ(label(0), "Axle 1 [powered]");
    EXPECT_EQ(gui->unitUI->text, "km/h");
    EXPECT_EQ(gui->gearUI->text, "N");

    // Toggling: the second axle can go passive, the last powered one cannot.
    gui->ToggleAxle(1);
    EXPECT_EQ(label(1), "Axle 2 [passive]");
    gui->ToggleAxle(0);
    EXPECT_TRUE(car(pickup).axleInfos[0].motor);
    EXPECT_EQ(label(0), "Axle 1 [powered]");
    gui->ToggleAxle(1);
    EXPECT_EQ(label(1), "Axle 2 [powered]");
    gui->ToggleAxle(7);  // outside the list: ignored
    gui->ToggleAxle(-1);
    // Each button carries its own index.
    gui->transaxleButtons[1]->GetComponent<engine::Button>()->onClick.invoke();
    EXPECT_FALSE(car(pickup).axleInfos[1].motor);
    EXPECT_TRUE(car(pickup).axleInfos[0].motor);

    const bool abs = car(pickup).abs, awd = car(pickup).awd;
    gui->ToggleAbs(false);
    gui->ToggleAwd(false);
    EXPECT_EQ(car(pickup).abs, !abs);
    EXPECT_EQ(car(pickup).awd, !awd);

    // A new target: the buttons follow on the next frame but one.
    orbit->TargetLookAt = &truck->transform();
    step(2);
    ASSERT_EQ(gui->transaxleButtons.size(), 3u);
    EXPECT_EQ(label(2), "Axle 3 [powered]");
    EXPECT_EQ(label(0), "Axle 1 [passive]");
}

TEST_F(SandboxUiTest, DashboardWithoutAVehicleShowsBlanksAndNoButtons) {
    orbit->TargetLookAt = &scene().Find("Rock")->transform();
    step(3);
    EXPECT_TRUE(gui->transaxleButtons.empty());
    EXPECT_EQ(gui->speedUI->text, "");
    EXPECT_EQ(gui->unitUI->text, "");
    gui->ToggleAxle(0);
    gui->ToggleAbs(true);
    // A target that is a part of a vehicle: the controller comes from its parents.
    orbit->TargetLookAt = pickup->transform().Find("Body");
    step(3);
    EXPECT_EQ(gui->transaxleButtons.size(), 2u);
}

TEST_F(SandboxUiTest, DashboardNeedleSettlesAtTheEngineSpeed) {
    step(2);
    car(truck).engine.currentRpm = 5000;  // not the target: ignored
    changer->setEnabled(false);           // hold the revs still: the target stops running
    car(pickup).setEnabled(false);
    car(pickup).engine.currentRpm = 5000;
    step(120);
    EXPECT_NEAR(gui->rpm, 5000, 1);
    EXPECT_NEAR(engine::wrap180(gui->rpmNeedle->transform().localEulerAngles().z), 90, 0.5f);
}

TEST_F(SandboxUiTest, VehicleChangerRunsAndSoundsOnlyTheTarget) {
    step(2);
    EXPECT_TRUE(car(pickup).enabled());
    EXPECT_FALSE(car(truck).enabled());
    EXPECT_TRUE(truck->GetComponent<engine::AudioSource>()->mute);
    EXPECT_FALSE(pickup->GetComponent<engine::AudioSource>()->mute);

    // Driving off, then switched away: its wheels lose their drive at once.
    setAxis("Vertical", 1);
    step(90);
    EXPECT_GT(car(pickup).speed, 2.0f);
    orbit->TargetLookAt = &truck->transform();
    step(1);
    setAxis("Vertical", 0);
    EXPECT_FALSE(car(pickup).enabled());
    for (auto& a : car(pickup).axleInfos) EXPECT_EQ(a.leftWheel.collider->motorTorque, 0.0f);
    EXPECT_TRUE(pickup->GetComponent<engine::AudioSource>()->mute);
    EXPECT_TRUE(car(truck).enabled());
    EXPECT_FALSE(truck->GetComponent<engine::AudioSource>()->mute);

    // Every source of a vehicle: the coupe's turbo too.
    std::vector<engine::AudioSource*> sources;
    coupe->GetComponentsInChildren(sources, true);
    ASSERT_EQ(sources.size(), 2u);
    for (auto* s : sources) EXPECT_TRUE(s->mute);
    orbit->TargetLookAt = &coupe->transform();
    step(1);
    for (auto* s : sources) EXPECT_FALSE(s->mute);
    EXPECT_FALSE(car(truck).enabled());
}

TEST_F(SandboxUiTest, VehicleChangerPicksOnlyBodiesTaggedVehicle) {
    step(30);
    // The camera glides towards its orbit; hold it still to aim.
    orbit->setEnabled(false);
    auto& cam = orbit->transform();
    cam.setPosition({-15, 20, -40});
    cam.lookAt({-15, 0, 0});
    rightClick(screenOf(truck->transform().position() + Vec3(0, 1.5f, 0)));
    EXPECT_EQ(orbit->TargetLookAt, &truck->transform());
    // Ground, and a collider tagged "Vehicle" without a body: nothing changes.
    rightClick(screenOf({-15, 0, -10}));
    EXPECT_TRUE(changer->picked);
    EXPECT_EQ(orbit->TargetLookAt, &truck->transform());
    cam.lookAt({30, 1, 0});
    rightClick(screenOf({30, 1, 0}));
    EXPECT_EQ(orbit->TargetLookAt, &truck->transform());
    // The middle button picks too.
    cam.lookAt({0, 1, 0});
    input().setMousePosition(screenOf(pickup->transform().position() + Vec3(0, 1, 0)));
    input().setMouseButton(2, true);
    step();
    input().setMouseButton(2, false);
    step();
    EXPECT_EQ(orbit->TargetLookAt, &pickup->transform());
}

TEST_F(SandboxUiTest, OrbitStartsWhereItStandsAndClampsPitchAndZoom) {
    // The first frame starts from the camera's own place, not the origin.
    step(1);
    EXPECT_GT(glm::length(orbit->position - Vec3(0)), 4.0f);
    EXPECT_LT(glm::length(orbit->position - Vec3(5, 3, -8)), 3.0f);
    step(120);
    // Settled behind the target, pitched 10 degrees up, at the starting distance.
    const Vec3 behind = pickup->transform().position() + Vec3(0, 8 * std::sin(glm::radians(10.0f)),
                                                              -8 * std::cos(glm::radians(10.0f)));
    EXPECT_LT(glm::length(orbit->transform().position() - behind), 0.05f);

    // Drag far up and down: the pitch stays within its limits; yaw is never wrapped.
    input().setMouseButton(0, true);
    for (int i = 0; i < 30; ++i) {
        input().addMouseMotion({100, -200});
        step();
        EXPECT_LE(orbit->mouseY, 80.0f);
    }
    EXPECT_GT(orbit->mouseX, 360.0f);
    for (int i = 0; i < 30; ++i) {
        input().addMouseMotion({0, 300});
        step();
        EXPECT_GE(orbit->mouseY, -40.0f);
    }
    input().setMouseButton(0, false);
    // Yaw turns about world up: the camera stays at the target's height band for pitch 0.
    orbit->mouseY = 0;
    const Vec3 side = orbit->CalculatePosition(0, 90, 8);
    EXPECT_NEAR(side.y, pickup->transform().position().y, 1e-4f);
    EXPECT_NEAR(side.x, pickup->transform().position().x - 8, 1e-3f);

    // Scrolling by less than 0.01 leaves the distance; more moves it, within limits.
    const float before = orbit->desiredDistance;
    input().addScroll(0.05f);  // 0.005 after the axis scale
    step();
    EXPECT_EQ(orbit->desiredDistance, before);
    input().addScroll(100);
    step();
    EXPECT_EQ(orbit->desiredDistance, orbit->DistanceMin);
    input().addScroll(-100);
    step();
    EXPECT_EQ(orbit->desiredDistance, orbit->DistanceMax);

    // Without a target the camera stays where it is.
    orbit->TargetLookAt = nullptr;
    const Vec3 still = orbit->transform().position();
    step(10);
    EXPECT_EQ(orbit->transform().position(), still);
}

TEST(OrbitTable, ClampAngleWrapsPastFullTurnsThenClamps) {
    struct Case {
        float angle, expected;
    } cases[] = {{10, 10}, {-50, -40}, {100, 80}, {370, 10}, {-370, -10}, {730, 10}, {-721, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(dt::CameraDefault::ClampAngle(c.angle, -40, 80), c.expected) << c.angle;
}

}  // namespace
