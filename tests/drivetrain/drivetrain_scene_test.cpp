// The sandbox scene as the program loads it: its vehicles, and the autoplay programme run
// headless to the end with its samples.

#include <cmath>
#include <set>
#include <string>

#include "drivetrain/car_controller.h"
#include "drivetrain/drivetrain_autoplay.h"
#include "drivetrain/gui_controller.h"
#include "drivetrain/trailer_controller.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scenes/game_content.h"
#include "scenes/register_scenes.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"

namespace dt = game::drivetrain;

namespace {

// Shared base for the sandbox scene tests. It has no SetUp of its own, so a test must call load()
// before it looks for scene objects. Input that shapes the scene, such as the platform, is set
// ahead of that call.
class DrivetrainSceneTest : public testing_support::HeadlessEngine {
protected:
    // The content is filled before the scenes are registered with it, and recording is on before
    // the first scene loads, so events from its start are kept too. A failed ASSERT in here
    // returns from load() only; the calling test goes on.
    void load(bool autoplay) {
        content_.launch.autoplay = autoplay;
        content_.setDrivetrain(testing_support::shippedDrivetrain());
        game::registerScenes(eng(), content_);
        eng().events().setRecording(true);
        ASSERT_TRUE(eng().loadFirstScene("Drivetrain"));
    }
    // A member rather than a local of load(), so it lasts for the whole test.
    game::GameContent content_;
};

// Each way home gets its own engine, so the title is passed by that way's own doing.
enum class Way { Tap, Escape, PadBack, PadB };

// Uses WithParamInterface instead of TestWithParam because the base fixture already brings in
// testing::Test, which a fixture may inherit only once.
class DrivetrainHome : public DrivetrainSceneTest, public ::testing::WithParamInterface<Way> {};

TEST_P(DrivetrainHome, HomeOnScreenTheBackKeyAndThePadsBackOrBLeadToTheMainMenu) {
    const Way w = GetParam();
    load(false);
    step(3);
    switch (w) {
        case Way::Tap: {
            const auto p = engine::screenCentreOf(scene(), "HomeButton");
            ASSERT_TRUE(p.has_value());
            // Press and lift fall on different frames, so the button sees a finger down before it
            // sees it go up.
            touch(0, *p);
            step();
            lift(0, *p);
            break;
        }
        case Way::Escape:
            press(engine::Key::Escape);
            break;
        case Way::PadBack:
            input().setPadButton(engine::PadButton::Back, true);
            break;
        case Way::PadB:
            input().setPadButton(engine::PadButton::East, true);
            break;
    }
    // The key or pad button is still held during these frames; for a tap, this is where the lift
    // is processed.
    step(2);
    // Everything is let go, whichever way was used, so nothing is still held when the menu runs
    // its next frame.
    release(engine::Key::Escape);
    input().setPadButton(engine::PadButton::Back, false);
    input().setPadButton(engine::PadButton::East, false);
    EXPECT_EQ(eng().scenes().activeSceneName(), "MainMenu");
    step();
    EXPECT_EQ(scene().Find("TapToStart"), nullptr) << "home, past the title";
}

// The enum value is the index, so the names must keep the order of Way: PadBack is 2 and picks the
// third. GoogleTest accepts only letters, digits and underscores here.
std::string wayName(const ::testing::TestParamInfo<Way>& info) {
    static const char* const names[] = {"Tap", "Escape", "PadBack", "PadB"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, DrivetrainHome,
                         ::testing::Values(Way::Tap, Way::Escape, Way::PadBack, Way::PadB),
                         wayName);

TEST_F(DrivetrainSceneTest, DrivetrainSandboxHasThreeVehiclesAndATrailerOnThePickup) {
    load(false);
    step(30);
    const auto vehicles = scene().FindGameObjectsWithTag("Vehicle");
    ASSERT_EQ(vehicles.size(), 3u);
    // A set drops repeats: three vehicles leave just {2, 3}, so two of them share an axle count.
    std::set<size_t> axleCounts;
    for (auto* v : vehicles) {
        auto* c = v->GetComponent<dt::CarController>();
        ASSERT_NE(c, nullptr) << v->name();
        axleCounts.insert(c->axleInfos.size());
        EXPECT_NE(c->engine.sound, nullptr) << v->name();
        EXPECT_NE(c->smoke.exhaust, nullptr) << v->name();
        EXPECT_NE(c->lights.rearLeft, nullptr) << v->name();
        // 0.99 allows a lean of about 8 degrees.
        EXPECT_GT(v->transform().up().y, 0.99f) << v->name() << " stands on its wheels";
    }
    EXPECT_EQ(axleCounts, (std::set<size_t>{2, 3}));
    auto* trailer = scene().FindObjectOfType<dt::TrailerController>();
    ASSERT_NE(trailer, nullptr);
    ASSERT_NE(trailer->tractor, nullptr);
    EXPECT_EQ(trailer->tractor->name(), "Pickup");
    EXPECT_EQ(scene().FindObjectOfType<dt::DrivetrainAutoplay>(), nullptr);
}

TEST_F(DrivetrainSceneTest, DrivetrainOnAPhoneHasPedalsThatDriveTheDrivenVehicle) {
    // Comes before load(), since the pedals are expected to exist as soon as the scene is up.
    input().setPlatform(engine::Platform::Android);
    setAccelerometer({0, 0, -1});  // lying flat: no tilt
    load(false);
    step(30);
    auto* gas = scene().Find("GasPedal");
    ASSERT_NE(gas, nullptr);
    ASSERT_NE(scene().Find("BrakePedal"), nullptr);
    auto* pickup = scene().Find("Pickup")->GetComponent<dt::CarController>();
    auto* trigger = gas->GetComponent<engine::EventTrigger>();
    ASSERT_NE(trigger, nullptr);
    engine::PointerEventData data;
    // The event goes straight to the trigger, with no touch position involved. The pedal stays
    // down for the 60 frames until PointerUp is sent.
    trigger->onPointerEvent(engine::PointerEventKind::PointerDown, data);
    step(60);
    EXPECT_GT(pickup->speed, 2.0f);
    trigger->onPointerEvent(engine::PointerEventKind::PointerUp, data);
    step(2);
    EXPECT_EQ(pickup->inputs.yAxis, 0.0f);
}

// The dashboard shows the driven vehicle's true speed in the unit it names.
TEST_F(DrivetrainSceneTest, TheDashboardShowsTrueKilometresOrMilesPerHour) {
    load(false);
    // The throttle stays on to the end of the test, so the speed may differ from frame to frame
    // and each reading must be matched to the right one.
    setAxis("Vertical", 1);
    step(6 * 60);
    auto* gui = scene().FindObjectOfType<dt::GUIController>();
    ASSERT_NE(gui, nullptr);
    dt::CarController* car = gui->car();
    ASSERT_NE(car, nullptr);
    const struct {
        bool metric;
        const char* unit;
        // At 10 m/s the dial should read 36 km/h or 22 mph.
        double perMps;
    } units[] = {{true, "km/h", 3.6}, {false, "mph", 3.6 * 0.621371}};
    for (const auto& u : units) {
        SCOPED_TRACE(u.unit);
        gui->isMetric = u.metric;
        step();
        const double speed = car->speed;
        // Also keeps the units apart: 8 m/s is 29 km/h but 18 mph, so a mixed-up factor cannot
        // pass by rounding.
        ASSERT_GT(speed, 8.0) << "the vehicle should be well under way";
        step();  // the dial shows the speed read on the frame before
        EXPECT_EQ(gui->speedUI->text, std::to_string(int(std::round(speed * u.perMps))));
        EXPECT_EQ(gui->unitUI->text, u.unit);
    }
}

TEST_F(DrivetrainSceneTest, DrivetrainOnADesktopHasNoPedals) {
    load(false);
    step(2);
    EXPECT_EQ(scene().Find("GasPedal"), nullptr);
    // Shows that the dashboard was built, so the absent pedal is not just an absent interface.
    EXPECT_NE(scene().Find("AbsButton"), nullptr);
}

TEST_F(DrivetrainSceneTest, DrivetrainAutoplayFinishesItsProgrammeWithFiniteSamples) {
    load(true);
    auto* autoplay = scene().FindObjectOfType<dt::DrivetrainAutoplay>();
    ASSERT_NE(autoplay, nullptr);
    int frames = 0;
    // The frame cap ends a programme that never asks to quit; the assertion below then names the
    // phase it hung in.
    while (!eng().quitRequested() && frames < 60 * 60) {
        step();
        ++frames;
    }
    ASSERT_TRUE(eng().quitRequested())
        << "programme stuck in " << dt::DrivetrainAutoplay::phaseName(autoplay->phase());
    int samples = 0;
    float top = 0;
    std::set<int> forwardGears;
    for (const auto& e : eng().events().recorded()) {
        if (e["event"] != "drivetrain_sample") continue;
        ++samples;
        EXPECT_EQ(e["vehicle"], "Pickup");
        for (const char* k : {"speed", "rpm", "slip"}) {
            // ASSERT, because reading a non-number as a double would throw. A NaN still counts as
            // a number, hence the separate finite check.
            ASSERT_TRUE(e[k].is_number()) << k;
            EXPECT_TRUE(std::isfinite(e[k].get<double>())) << k;
        }
        top = std::max(top, e["speed"].get<float>());
        // Gear 0 is reverse and 1 neutral, so first gear is 2. Three distinct entries, such as 2,
        // 3 and 4, mean that it really shifted through the gears.
        if (e["gear"].get<int>() >= 2) forwardGears.insert(e["gear"].get<int>());
    }
    EXPECT_GT(samples, 20);
    EXPECT_GT(top, 10.0f);
    EXPECT_GE(forwardGears.size(), 3u);
    EXPECT_GT(autoplay->stopDistanceAbs, 1.0f);
    EXPECT_GT(autoplay->stopDistanceNoAbs, 1.0f);
    const auto* pickup = scene().Find("Pickup");
    ASSERT_NE(pickup, nullptr);
    EXPECT_GT(pickup->transform().position().y, 10.0f) << "it climbed the slope";
    EXPECT_TRUE(pickup->GetComponent<dt::CarController>()->abs) << "anti-lock back on";
}

}  // namespace
