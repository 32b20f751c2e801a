/*
 * Checks the driving arithmetic as plain function calls, without a scene or a clock: pedals to
 * throttle and brake, the brake meter, the speed display and the on-screen wheel. The meter and
 * wheel functions take the current value and return the next, so the tests feed each result back
 * in, frame by frame. A wheel drag also updates the reference angle passed to it, which the next
 * drag is measured from.
 */
#include "cockpit/drive_rules.h"

#include <gtest/gtest.h>

namespace {

using game::pedalsToVehicle;

struct PedalCase {
    const char* what;
    float v, forward, backward;
    // With continuous set, the direction of travel decides whether a pedal drives or brakes.
    // Without it the pedals map straight to throttle and brake, unless ctrl turns the backward
    // pedal into reverse throttle, as 0.6 into -0.6.
    bool continuous, ctrl;
    float throttle, brake;
};

TEST(Pedals, SpeedPedalAndGearGiveThrottleAndServiceBrake) {
    const PedalCase cases[] = {
        {"rolling forward, accelerator", 5.0f, 1.0f, 0.0f, true, false, 1.0f, 0.0f},
        {"rolling forward, reverse pedal brakes", 5.0f, 0.0f, 0.7f, true, false, 0.0f, 0.7f},
        {"just above 0.1 still brakes", 0.11f, 0.0f, 1.0f, true, false, 0.0f, 1.0f},
        {"at 0.1 reverse drives backwards", 0.1f, 0.0f, 1.0f, true, false, -1.0f, 0.0f},
        {"standing, reverse", 0.0f, 0.0f, 0.5f, true, false, -0.5f, 0.0f},
        {"rolling back, accelerator brakes", -2.0f, 0.8f, 0.0f, true, false, 0.0f, 0.8f},
        {"rolling back slowly, accelerator drives", -0.05f, 0.8f, 0.0f, true, false, 0.8f, 0.0f},
        {"standing, nothing", 0.0f, 0.05f, 0.05f, true, false, 0.0f, 0.0f},
        {"plain logic", 3.0f, 0.4f, 0.6f, false, false, 0.4f, 0.6f},
        {"plain logic, control held", 3.0f, 0.4f, 0.6f, false, true, -0.6f, 0.0f},
    };
    for (const PedalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = pedalsToVehicle(c.v, c.forward, c.backward, c.continuous, c.ctrl);
        EXPECT_FLOAT_EQ(out.throttle, c.throttle);
        EXPECT_FLOAT_EQ(out.serviceBrake, c.brake);
    }
}

TEST(BrakeMeter, FillsOnlyWhileBrakingAtSpeedAndDrainsOtherwise) {
    float m = 0;
    for (int i = 0; i < 60; ++i) m = game::brakeMeterStep(m, true, 30.0f, 1.0f / 60);
    EXPECT_NEAR(m, 0.5f, 1e-4f) << "0.5 per second";
    for (int i = 0; i < 60; ++i) m = game::brakeMeterStep(m, true, 0.9f, 1.0f / 60);
    EXPECT_NEAR(m, 0.3f, 1e-4f) << "below display speed 1 it drains at 0.2 per second";
    // Ten seconds at 0.5 per second would add 5, so this checks the upper limit of 1; the drain
    // below would take off 2 and checks the lower limit of 0.
    for (int i = 0; i < 600; ++i) m = game::brakeMeterStep(m, true, 40.0f, 1.0f / 60);
    EXPECT_FLOAT_EQ(m, 1.0f);
    for (int i = 0; i < 600; ++i) m = game::brakeMeterStep(m, false, 40.0f, 1.0f / 60);
    EXPECT_FLOAT_EQ(m, 0.0f);
}

TEST(SpeedDisplay, TimesThreeNeverNegativeTruncated) {
    const struct {
        float mps;
        float shared;
        const char* digits;
    } cases[] = {{10.0f, 30.0f, "30"}, {-2.5f, 7.5f, "7"}, {0.3f, 0.9f, "0"}, {0.0f, 0.0f, "0"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.mps);
        EXPECT_NEAR(game::displaySpeed(c.mps), c.shared, 1e-5f);
        EXPECT_EQ(game::speedDigits(game::displaySpeed(c.mps)), c.digits);
    }
}

TEST(SteeringWheel, DragTurnsOutsideTheDeadZoneOnly) {
    const engine::Vec2 centre{100, 100};
    float prev = game::angleFromScreenUp(centre, {100, 150});  // straight up: 0
    EXPECT_NEAR(prev, 0.0f, 1e-4f);
    // A quarter turn clockwise on the right side: up -> right.
    float angle = game::wheelDragStep(0.0f, prev, centre, {150, 100}, 200.0f);
    EXPECT_NEAR(angle, 90.0f, 1e-3f);
    // Continue round to straight down.
    angle = game::wheelDragStep(angle, prev, centre, {100.01f, 50}, 200.0f);
    // The finger is a hair right of straight down, which keeps the angle just under 180 and off
    // the jump to -180.
    EXPECT_NEAR(angle, 180.0f, 0.1f);
    // Within 20 px the wheel stays but the reference follows the finger.
    float prev2 = 0;
    angle = game::wheelDragStep(30.0f, prev2, centre, {110, 100}, 200.0f);
    EXPECT_FLOAT_EQ(angle, 30.0f);
    EXPECT_NEAR(prev2, 90.0f, 1e-3f);
    // Left side turns the other way, and the angle is clamped.
    float prev3 = 0;
    // Up to left is -90, which would make -280; the limit holds it at -200.
    angle = game::wheelDragStep(-190.0f, prev3, centre, {50, 100}, 200.0f);
    EXPECT_FLOAT_EQ(angle, -200.0f);
}

TEST(SteeringWheel, ReleasedWheelReturnsFromFullLockInOneSecond) {
    float a = 200.0f;
    int frames = 0;
    while (a != 0.0f && frames < 1000) a = game::wheelReturnStep(a, 200.0f, 1.0f / 60), ++frames;
    EXPECT_EQ(a, 0.0f);
    EXPECT_NEAR(frames, 60, 1);
    // From the negative side the wheel turns up towards zero: 200 * 0.01 = 2 degrees.
    EXPECT_FLOAT_EQ(game::wheelReturnStep(-10.0f, 200.0f, 0.01f), -8.0f);
}

}  // namespace
