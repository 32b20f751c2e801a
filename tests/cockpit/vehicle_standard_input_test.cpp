// The drive controls on a real bus: engine start, pedals and gears as the player presses them,
// the brake meter, tilt steering, reset; the speedometer's reading of the stored speed; the
// on-screen wheel driven by pointer events.

#include "cockpit/vehicle_standard_input.h"

#include "cockpit/speed_meter.h"
#include "cockpit/steering_wheel.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event_log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/ui_builder.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "tests/support/flat_ground.h"
#include "tests/support/headless_engine.h"
#include "vehicle/bus_rig.h"
#include "vehicle/vehicle_controller.h"

using engine::GameObject;
using game::VehicleStandardInput;

namespace {

// A bus rig on flat ground is driven through VehicleStandardInput, with a brake slider and a
// speedometer on a canvas. Tests call the control methods as the pedals and buttons would, let
// time run, and read the result from the controls, the vehicle, the run state or the store. The
// bus starts frozen, so a test that needs it to move calls startEngine() first.
class DriveControls : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Drive", [](engine::Scene&) {});
        // Room enough for the bus to gather speed, brake and back up without leaving the ground.
        testing_support::addFlatGround(scene(), {.widthM = 2000, .lengthM = 2000});
        GameObject& bus = engine::buildBusRig(scene(), {0, 0, 0}, {1, 0, 0, 0});
        vehicle = bus.GetComponent<engine::VehicleController>();
        // Authored frozen until the engine starts.
        bus.GetComponent<engine::RigidBody>()->setConstraints(engine::kFreezePosition |
                                                              engine::kFreezeRotation);
        auto& canvas = engine::ui::makeCanvas(scene(), "HUD");
        // The slider is not handed to the controls here, so the name it is made with matters.
        slider = &engine::ui::makeSlider(canvas, "SliderBrake",
                                         engine::ui::Layout::centered({0, 0}, {200, 30}));
        speedText = &engine::ui::makeText(canvas, "Speed",
                                          engine::ui::Layout::centered({0, 100}, {200, 60}), "");
        GameObject& mgr = scene().CreateGameObject("Manager");
        in = &mgr.AddComponent<VehicleStandardInput>();
        in->target = vehicle;
        meter = &speedText->gameObject().AddComponent<game::SpeedMeter>();
        meter->busSpeedText = speedText;
        // One frame with the references already set, so each test begins with the components
        // running.
        step();
    }
    // Signed: negative while the bus backs up.
    float speed() const { return vehicle->forwardSpeed(); }
    engine::RigidBody* bus() const {
        return vehicle->gameObject().GetComponent<engine::RigidBody>();
    }

    engine::VehicleController* vehicle = nullptr;
    VehicleStandardInput* in = nullptr;
    engine::Slider* slider = nullptr;
    engine::Text* speedText = nullptr;
    game::SpeedMeter* meter = nullptr;
};

// A press before the engine starts is stored as 0 and not kept for later, which is why the pedal
// is pressed again after startEngine(). The run state's ok flag turns true at that call.
TEST_F(DriveControls, AcceleratorDoesNothingBeforeTheEngineStarts) {
    in->SetRaceInput(1.0f);
    EXPECT_FLOAT_EQ(in->MyRaceInput, 0.0f);
    advance(2.0);
    EXPECT_NEAR(speed(), 0.0f, 0.05f);
    EXPECT_FALSE(game::runState(eng()).ok);
    in->startEngine();
    EXPECT_TRUE(game::runState(eng()).ok);
    EXPECT_TRUE(game::runState(eng()).isneutral);
    in->SetRaceInput(1.0f);
    EXPECT_FLOAT_EQ(in->MyRaceInput, 1.0f);
    ASSERT_TRUE(runUntil([&] { return speed() > 3.0f; }, 10.0)) << "drives once started";
}

// Letting go of the brake clears brake1 and the accelerator but leaves MyHandbrakeInput at 1, so
// the bus still comes to a stop. Pressing the accelerator is what sets it back to 0.
TEST_F(DriveControls, ReleasedBrakeStaysOnUntilTheAcceleratorIsPressed) {
    in->startEngine();
    in->SetRaceInput(1.0f);
    ASSERT_TRUE(runUntil([&] { return speed() > 5.0f; }, 15.0));
    in->SetBrakeInput(1.0f);
    EXPECT_TRUE(in->brake1) << "went down at speed";
    // This is the release of the brake pedal, despite its name.
    in->SetReverseInputup(0);
    EXPECT_FALSE(in->brake1);
    EXPECT_FLOAT_EQ(in->MyRaceInput, 0.0f) << "lifting the brake also cuts the accelerator";
    EXPECT_FLOAT_EQ(in->MyHandbrakeInput, 1.0f);
    ASSERT_TRUE(runUntil([&] { return std::fabs(speed()) < 0.05f; }, 15.0))
        << "the bus stops braked";
    // Two more seconds show that the bus is held, not just passing through zero speed.
    advance(2.0);
    EXPECT_LT(std::fabs(speed()), 0.05f);
    in->SetRaceInput(0.8f);
    EXPECT_FLOAT_EQ(in->MyHandbrakeInput, 0.0f);
    ASSERT_TRUE(runUntil([&] { return speed() > 2.0f; }, 10.0));
}

// What counts is the speed at the moment the pedal goes down, so the same press is tried once at a
// standstill and once above 8.
TEST_F(DriveControls, BrakeMeterFillsOnlyWhenTheBrakeWentDownAtSpeed) {
    in->startEngine();
    // At a standstill: held for seconds, never fills, even once the bus rolls.
    in->SetBrakeInput(1.0f);
    advance(3.0);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    in->SetReverseInputup(0);
    in->SetRaceInput(1.0f);
    ASSERT_TRUE(runUntil([&] { return speed() > 8.0f; }, 20.0));
    in->SetBrakeInput(1.0f);
    advance(0.5);
    // After half a second these bounds allow a fill rate between 0.3 and 0.7 per second.
    EXPECT_GT(slider->value(), 0.15f);
    EXPECT_LT(slider->value(), 0.35f);
    in->SetReverseInputup(0);
    // Read before another frame runs, so the drain is measured from the moment of release.
    const float after = slider->value();
    advance(0.5);
    // Half a second at 0.2 drains 0.1, so 0.25 would fall to 0.15; the max covers a meter that
    // reaches empty first.
    EXPECT_NEAR(slider->value(), std::max(0.0f, after - 0.1f), 0.02f) << "drains at 0.2 per second";
}

// In reverse gear a full pedal is stored as -1. While the bus still rolls forward that becomes
// brake with no throttle, and once it has slowed the same held pedal turns into negative throttle.
TEST_F(DriveControls, ReverseWhileRollingForwardBrakesThenBacksUp) {
    in->startEngine();
    in->SetRaceInput(1.0f);
    ASSERT_TRUE(runUntil([&] { return speed() > 4.0f; }, 15.0));
    in->ReverseButtonClicked();
    in->SetRaceInput(1.0f);
    EXPECT_FLOAT_EQ(in->MyRaceInput, -1.0f);
    // Lets the stored input reach the vehicle before its brake and throttle are read.
    step(2);
    EXPECT_GT(vehicle->brakeInput(), 0.9f) << "brakes while still rolling forward";
    EXPECT_FLOAT_EQ(vehicle->throttleInput(), 0.0f);
    ASSERT_TRUE(runUntil([&] { return speed() < -1.0f; }, 20.0)) << "then drives backwards";
    EXPECT_LT(vehicle->throttleInput(), 0.0f);
    EXPECT_GT(game::runState(eng()).BusSpeed, 0.0f) << "the shared speed is never negative";
}

// With tilt on, the accelerometer's x reading, 0.4, becomes the steer as it stands and replaces
// the -1 sent just before. The setting is changed in the middle of the run and takes effect
// without reloading the scene.
TEST_F(DriveControls, TiltOverwritesWhateverTheButtonsSent) {
    store().setInt(game::keys::kTiltEnabled, 1);
    setAccelerometer({0.4f, -0.9f, 0});
    in->SetSteerInput(-1.0f);
    step(3);
    EXPECT_FLOAT_EQ(in->MySteerInput, 0.4f);
    EXPECT_FLOAT_EQ(vehicle->steerInput(), 0.4f);
    store().setInt(game::keys::kTiltEnabled, 0);
    // Sent again because tilt has overwritten the earlier value.
    in->SetSteerInput(-1.0f);
    step(3);
    EXPECT_FLOAT_EQ(vehicle->steerInput(), -1.0f);
}

TEST_F(DriveControls, ResetByButtonAndByKeyIsReported) {
    in->ResetBTTnClicked();
    step(2);
    // Held for three frames, yet it must be reported once.
    press(engine::Key::Return);
    step(3);
    release(engine::Key::Return);
    std::vector<std::string> reasons;
    for (auto& e : eng().events().recorded())
        if (e["event"] == "reset") reasons.push_back(e["reason"]);
    // Compares the whole list, so a missing, repeated or swapped report fails.
    EXPECT_EQ(reasons, (std::vector<std::string>{"button", "key"}));
}

TEST_F(DriveControls, SpeedometerShowsWholeDisplayUnitsFromTheStore) {
    // The display takes the size of the speed times 3 and drops the fraction: -2.5 gives 7.5 and
    // shows 7, and 0.3 gives 0.9 and shows 0.
    const struct {
        float mps;
        const char* shown;
    } cases[] = {{10.0f, "30"}, {-2.5f, "7"}, {0.3f, "0"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.mps);
        store().setFloat(game::keys::kBusSpeed, c.mps);
        // Called directly rather than through a frame, in which the bus would write its own speed
        // over the stored one.
        meter->Update();
        EXPECT_EQ(speedText->text, c.shown);
    }
    // The bus writes the stored speed itself each physics step.
    in->startEngine();
    in->SetRaceInput(1.0f);
    ASSERT_TRUE(runUntil([&] { return speed() > 3.0f; }, 15.0));
    EXPECT_NEAR(store().getFloat(game::keys::kBusSpeed, 0), speed(), 0.5f);
    // The run state holds three times the speed, so the tolerance is three times the 0.5 allowed
    // above.
    EXPECT_NEAR(game::runState(eng()).BusSpeed, 3.0f * speed(), 1.5f);
}

TEST_F(DriveControls, GearsEngineStartAndBrakeShowWhatTheyDo) {
    // The scene objects the controls switch, as the HUD and the bus carry them.
    auto& canvas = *scene().Find("HUD");
    // The images made here are not handed to the controls, so their names must stay as they are.
    auto image = [&](const char* name) {
        return &engine::ui::makeImage(canvas, name, engine::ui::Layout::fill());
    };
    engine::Image* drive5 = image("Drive5");
    engine::Image* reverse5 = image("Reverse5");
    engine::Image* lightBack = image("lightBack");
    auto& blink = lightBack->gameObject().AddComponent<engine::Animator>();
    auto sound = [&](const char* name, bool loop) {
        auto& s = scene().CreateGameObject(name).AddComponent<engine::AudioSource>();
        s.playOnAwake = false;
        s.loop = loop;
        s.clip = std::make_shared<engine::AudioClip>(name, 1, std::vector<float>(4800, 0.1f));
        return &s;
    };
    engine::AudioSource* beeper = sound("BackSound", true);
    // Made for its name alone; the test does not look at it again.
    sound("buttonclick", false);
    GameObject& mirror = scene().CreateGameObject("Mirror");
    mirror.SetActive(false);
    GameObject& light = scene().CreateGameObject("BrakeLight");
    light.SetActive(false);
    GameObject& startButton = scene().CreateGameObject("StartEngineButton");
    auto& startSound = scene().CreateGameObject("StartSound").AddComponent<engine::AudioSource>();
    // Ten times as long as the other clips here, so it is still sounding when checked a frame
    // after the start.
    startSound.clip =
        std::make_shared<engine::AudioClip>("crank", 1, std::vector<float>(48000, 0.1f));
    // Disabled because this source, unlike those from sound(), keeps its default playOnAwake.
    // startEngine() is expected to enable it and set it playing.
    startSound.setEnabled(false);
    in->mirror = &mirror;
    in->brakelight = {&light};
    in->StartEngineSound = &startSound;
    in->StartEngineButton = &startButton;
    step();

    in->startEngine();
    step();
    EXPECT_TRUE(startSound.enabled() && startSound.isPlaying()) << "the engine cranks";
    EXPECT_FALSE(startButton.activeSelf()) << "the start button goes once the engine runs";
    EXPECT_EQ(bus()->constraints(), engine::kConstraintsNone) << "the bus may move now";

    // Reverse comes first, so the drive row has to switch back everything the reverse row switched
    // on.
    const struct {
        const char* press;
        bool reverse;
    } gears[] = {{"ReverseButtonClicked", true}, {"DriveButtonClicked", false}};
    for (const auto& g : gears) {
        SCOPED_TRACE(g.press);
        in->call(g.press);
        step();
        EXPECT_EQ(mirror.activeSelf(), g.reverse) << "the mirror shows what is behind";
        EXPECT_EQ(beeper->isPlaying(), g.reverse) << "the reverse beeper";
        EXPECT_EQ(reverse5->enabled(), g.reverse);
        EXPECT_EQ(drive5->enabled(), !g.reverse);
        EXPECT_EQ(lightBack->enabled(), g.reverse);
        EXPECT_EQ(blink.enabled(), g.reverse) << "the reverse lamp blinks only in reverse";
    }

    in->SetBrakeInput(1.0f);
    EXPECT_TRUE(light.activeSelf()) << "brake lights on with the pedal";
    in->SetReverseInputup(0);
    EXPECT_FALSE(light.activeSelf());
    // The released pedal keeps the brake on: a bus that starts rolling is held.
    bus()->setVelocity(vehicle->transform().forward() * 3.0f);
    ASSERT_TRUE(runUntil([&] { return std::fabs(speed()) < 0.05f; }, 5.0));
    EXPECT_FLOAT_EQ(in->MyHandbrakeInput, 1.0f);
}

// The wheel is an image on a canvas, and pointer events on it end up as steer on the controls.
// Tests aim with at(), which works from the wheel's present centre and screen height and so stays
// right after a resize.
class WheelTest : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Wheel", [](engine::Scene&) {});
        input().setScreenSize({1280, 720});
        auto& canvas = engine::ui::makeCanvas(scene(), "HUD");
        auto& img = engine::ui::makeImage(
            canvas, "SteeringWheel",
            engine::ui::Layout::at(engine::ui::kBottomLeft, {200, 200}, {200, 200}));
        GameObject& mgr = scene().CreateGameObject("Manager");
        in = &mgr.AddComponent<VehicleStandardInput>();
        wheel = &img.gameObject().AddComponent<game::SteeringWheel>();
        wheel->UI_Element = &img.gameObject();
        wheel->InputController = &mgr;
        // Frames for the layout to settle before a test asks for the centre.
        step(2);
    }
    // Window pixels (y down) of a point at `deg` clockwise from 12 o'clock, `r` from the centre.
    engine::Vec2 at(float deg, float r = 80) {
        // The centre is measured with y up, so the result is flipped for the window. With the
        // centre at 300, 300 on a 720 high screen, 90 degrees at radius 80 gives 380, 420 and 0
        // degrees gives 300, 340.
        const engine::Vec2 c = wheel->centre();
        return {c.x + r * std::sin(glm::radians(deg)),
                input().screenSize().y - (c.y + r * std::cos(glm::radians(deg)))};
    }
    VehicleStandardInput* in = nullptr;
    game::SteeringWheel* wheel = nullptr;
};

TEST_F(WheelTest, DraggingRoundTheWheelSteersAndReleaseReturnsToCentre) {
    // The image's corner is at 200 and it is 200 wide, so its middle is at 300.
    EXPECT_NEAR(wheel->centre().x, 300, 1.0f) << "pivot at the bottom-left corner";
    EXPECT_NEAR(wheel->centre().y, 300, 1.0f);
    touch(1, at(0));
    step();
    // Goes round in steps of 10 degrees with a frame after each, as a moving finger would.
    for (float d = 10; d <= 90; d += 10) {
        drag(1, at(d));
        step();
    }
    EXPECT_NEAR(wheel->GetAngle(), 90.0f, 1.0f);
    step();
    // Full steer is 200 degrees of turn, so a quarter turn sends 0.45.
    EXPECT_NEAR(in->MySteerInput, 90.0f / 200.0f, 0.01f) << "sent as a message every frame";
    lift(1, at(90));
    step();
    EXPECT_FALSE(wheel->held());
    // Half a second is enough for 100 degrees, so the wheel must also stop at the centre and not
    // run past it.
    advance(0.5);
    EXPECT_NEAR(wheel->GetAngle(), 0.0f, 0.01f) << "200 degrees per second back to centre";
}

TEST_F(WheelTest, CentreFollowsTheWindowWhenItIsResized) {
    // Fullscreen on a bigger display: the canvas scales by two, and so does the wheel.
    input().setScreenSize({2560, 1440});
    // The new centre is read after a frame has run at the new size.
    step();
    EXPECT_NEAR(wheel->centre().x, 600, 1.0f);
    EXPECT_NEAR(wheel->centre().y, 600, 1.0f);
    // The radius doubles from 80 to 160 along with the wheel, so the finger stays at the same
    // place on the rim.
    touch(1, at(0, 160));
    step();
    for (float d = 10; d <= 90; d += 10) {
        drag(1, at(d, 160));
        step();
    }
    EXPECT_NEAR(wheel->GetAngle(), 90.0f, 1.0f) << "a quarter turn round the new centre";
    lift(1, at(90, 160));
    step();
}

}  // namespace
