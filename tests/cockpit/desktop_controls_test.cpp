// The keys and pad on the cockpit: the camera key and pad shoulder press the camera button's
// operation once per press; the steer keys wind the steer in and let it back to centre quickly
// with the on-screen wheel shown or not; the accelerator key opens over a moment, and the pad's
// triggers are followed as they move.

#include "cockpit/desktop_controls.h"

#include <algorithm>
#include <cmath>

#include "cockpit/steering_wheel.h"
#include "cockpit/vehicle_standard_input.h"
#include "engine/core/game_object.h"
#include "tests/support/headless_engine.h"

namespace {

struct CameraButtonCount final : engine::Component {
    int clicks = 0;
    void cameraClicked() { ++clicks; }
    static void Describe(engine::TypeInfo& t) {
        t.op("cameraClicked", &CameraButtonCount::cameraClicked);
    }
};

class DesktopCameraKey : public testing_support::HeadlessEngine {};

TEST_F(DesktopCameraKey, EachPressOfTheKeyOrShoulderSendsOneCameraClick) {
    loadScene("Keys", [](engine::Scene&) {});
    engine::GameObject& mgr = scene().CreateGameObject("VehicleManager");
    auto& count = mgr.AddComponent<CameraButtonCount>();
    auto& keys = scene().CreateGameObject("Keys").AddComponent<game::DesktopControls>();
    keys.controls = &mgr.AddComponent<game::VehicleStandardInput>();
    keys.vehicleManager = &mgr;
    step();

    press(engine::Key::C);
    step(5);
    EXPECT_EQ(count.clicks, 1) << "held down it is one press";
    release(engine::Key::C);
    step();
    input().setPadButton(engine::PadButton::RightShoulder, true);
    step();
    EXPECT_EQ(count.clicks, 2);
    input().setPadButton(engine::PadButton::RightShoulder, false);
    keys.vehicleManager = nullptr;
    step();
    press(engine::Key::C);
    step();
    EXPECT_EQ(count.clicks, 2) << "no manager object: the key does nothing";
}

class DesktopDriveKeys : public testing_support::HeadlessEngine {
protected:
    /// The drive controls with the keys on them, and the on-screen wheel if `withWheel`.
    void build(bool withWheel) {
        loadScene("Keys", [](engine::Scene&) {});
        engine::GameObject& mgr = scene().CreateGameObject("VehicleManager");
        controls = &mgr.AddComponent<game::VehicleStandardInput>();
        keys = &mgr.AddComponent<game::DesktopControls>();
        keys->controls = controls;
        if (withWheel) {
            auto& wheel =
                scene().CreateGameObject("SteeringWheel").AddComponent<game::SteeringWheel>();
            wheel.InputController = &mgr;
            wheel.wheelReleasedSpeed = 200;  // slow on its own: the keys must not wait for it
            keys->wheel = &wheel;
        }
        step();
        controls->startEngine();
    }
    float steer() const { return controls->MySteerInput; }
    game::VehicleStandardInput* controls = nullptr;
    game::DesktopControls* keys = nullptr;
};

// A held key (or the stick) reaches full lock; let go it is back at centre within a quarter
// of a second; a short tap makes only a small correction. The same with the steer buttons' scheme
// and with the on-screen wheel shown.
TEST_F(DesktopDriveKeys, SteerKeysWindInAndComeBackToCentreQuickly) {
    for (const bool withWheel : {false, true}) {
        SCOPED_TRACE(withWheel ? "on-screen wheel" : "steer buttons");
        build(withWheel);
        press(engine::Key::D);
        step();
        EXPECT_GT(steer(), 0.0f);
        EXPECT_LT(steer(), 0.2f) << "no full lock on the first frame";
        advance(1.0);
        EXPECT_FLOAT_EQ(steer(), 1.0f) << "held, full lock";
        release(engine::Key::D);
        const double back = stepUntil([&] { return steer() == 0.0f; }, 1.0, "centre");
        EXPECT_LT(back, 0.25) << "seconds back to centre";

        // The pad stick pushed over and let snap back: the steer follows it out at the
        // same pace and is back as quickly.
        input().setPadAxis(0, -1.0f);
        advance(1.0);
        EXPECT_FLOAT_EQ(steer(), -1.0f);
        input().setPadAxis(0, 0.0f);
        EXPECT_LT(stepUntil([&] { return steer() == 0.0f; }, 1.0, "centre"), 0.25);

        press(engine::Key::Left);
        float peak = 0;
        for (int i = 0; i < 6; ++i) {  // a tenth of a second
            step();
            peak = std::max(peak, -steer());
        }
        release(engine::Key::Left);
        advance(0.3);
        EXPECT_GT(peak, 0.05f);
        EXPECT_LT(peak, 0.4f) << "a tap is a small correction";
        EXPECT_EQ(steer(), 0.0f);
    }
}

// Right trigger 0.3 -> 0.7 -> 1.0: the throttle follows each; the left trigger the brake, which
// pressed at a standstill does not start the brake meter. The accelerator key opens the throttle
// over a moment.
TEST_F(DesktopDriveKeys, TriggersAreFollowedAndTheAcceleratorKeyOpensOverAMoment) {
    build(false);
    for (const float pull : {0.3f, 0.7f, 1.0f, 0.5f}) {
        SCOPED_TRACE(pull);
        input().setPadAxis(5, pull);
        step();
        EXPECT_FLOAT_EQ(controls->MyRaceInput, input().padAxis(5));
        EXPECT_GT(controls->MyRaceInput, 0.0f);
    }
    input().setPadAxis(5, 0);
    step();
    EXPECT_EQ(controls->MyRaceInput, 0.0f) << "let go";
    for (const float pull : {0.4f, 0.9f, 0.6f}) {
        SCOPED_TRACE(pull);
        input().setPadAxis(4, pull);
        step();
        EXPECT_FLOAT_EQ(controls->MyHandbrakeInput, input().padAxis(4));
        EXPECT_FALSE(controls->brake1) << "pressed at a standstill";
    }
    input().setPadAxis(4, 0);
    step();

    press(engine::Key::W);
    step();
    EXPECT_GT(controls->MyRaceInput, 0.0f);
    EXPECT_LT(controls->MyRaceInput, 0.2f);
    EXPECT_EQ(controls->MyHandbrakeInput, 0.0f) << "the accelerator takes the brake off";
    advance(keys->throttleRampS + 0.05);
    EXPECT_FLOAT_EQ(controls->MyRaceInput, 1.0f);
    release(engine::Key::W);
    step();
    EXPECT_EQ(controls->MyRaceInput, 0.0f);
}

}  // namespace
