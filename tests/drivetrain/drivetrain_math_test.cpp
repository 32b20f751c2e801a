// The drivetrain's arithmetic as tables: power lookup, turbo spool, shift points and gear
// changes, torque split, slip detection, the anti-lock thresholds, speed-dependent steering,
// the rev needle and the gear labels.

#include <cmath>
#include <vector>

#include "drivetrain/car_controller.h"
#include "drivetrain/gui_controller.h"
#include "engine/core/game_object.h"
#include "tests/support/headless_engine.h"

namespace dt = game::drivetrain;

namespace {

TEST(TransmissionPowerTable, LooksUpAndInterpolatesAndStopsAtTheLastEntry) {
    const std::vector<float> table{0, 30, 60, 80, 95, 105, 100};
    struct Case {
        float rpm, kw;
    } cases[] = {
        {0, 0},      {1000, 30}, {2000, 60},
        {2500, 70},  {4200, 97}, {5999, 100.0f + 0.001f * -5},  // 105 + 0.999 × (100 - 105)
        {6000, 100},  // the last entry: no interval beyond it to read
        {9000, 100}, {-50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        EXPECT_NEAR(dt::Engine::getPowerAtRpm(table, c.rpm), c.kw, 0.01f);
    }
    EXPECT_EQ(dt::Engine::getPowerAtRpm({}, 3000), 0.0f);
}

TEST(TorqueSplitTable, SlowerSideGetsMoreAndDisabledEntriesNothing) {
    struct Case {
        const char* what;
        std::vector<bool> enabled;
        std::vector<float> rpms;
        float torque;
        std::vector<float> expected;
    } cases[] = {
        {"one enabled takes it all", {true, false}, {100, 300}, 400, {400, 0}},
        {"inverse ratio of speeds", {true, true}, {100, 300}, 400, {300, 100}},
        {"signs do not matter", {true, true}, {-100, 300}, 400, {300, 100}},
        {"a wheel below 1 rpm: equal halves", {true, true}, {0.5f, 300}, 400, {200, 200}},
        {"three axles", {true, true, true}, {100, 100, 200}, 200, {75, 75, 50}},
        {"a disabled slow one is not counted",
         {true, false, true},
         {100, 0, 300},
         400,
         {300, 0, 100}},
        {"none enabled", {false, false}, {10, 20}, 400, {0, 0}},
        {"negative torque splits alike", {true, true}, {100, 300}, -400, {-300, -100}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> rpms = c.rpms;
        const std::vector<float> out = dt::CarController::TorqueSplit(c.enabled, rpms, c.torque);
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i], c.expected[i], 1e-3f) << i;
            EXPECT_EQ(rpms[i], std::fabs(c.rpms[i])) << "the caller's rpms become absolute";
        }
    }
}

TEST(SlipTable, SurfaceFasterThanOneAndAHalfSpeedPlusThreeSlips) {
    // Radius 0.5 m: 1 rpm is 0.05236 m/s of surface.
    struct Case {
        float rpm, speed;
        bool slips;
    } cases[] = {
        {57, 0, false},    // 2.98 m/s at standstill: within the 3 m/s allowance
        {58, 0, true},     // 3.04 m/s
        {-58, 0, true},    // spinning backwards counts the same
        {400, 10, true},   // 20.9 m/s against a limit of 18
        {330, 10, false},  // 17.3 m/s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rpm << " rpm at " << c.speed << " m/s");
        EXPECT_EQ(dt::CarController::surfaceOutruns(0.5f, c.rpm, c.speed), c.slips);
    }
    dt::WheelInfo none;
    none.slip = true;
    EXPECT_FALSE(dt::CarController::DetectWheelSlip(none, 0)) << "a wheel without a collider";
    EXPECT_FALSE(none.slip);
}

TEST(AbsTable, NearlyLockedWheelsAreReleasedLeftBelowTwiceRightBelowFiveTimesTheSpeed) {
    const float torque = 30000;
    struct Case {
        bool abs;
        float speed, rpm;
        bool left;
        float expected;
    } cases[] = {
        {true, 10, 19, true, 0},     // left: released below 20 rpm
        {true, 10, 21, true, 7500},  // a quarter of the brake torque
        {true, 10, 49, false, 0},    // right: released below 50 rpm
        {true, 10, 51, false, 7500},
        {true, 10, -49, false, 0},    // the sign of the spin does not matter
        {true, 0.5f, 0, true, 7500},  // at and below 0.5 m/s the rule is off
        {false, 10, 0, true, 7500},   // anti-lock off: a locked wheel stays braked
        {false, 10, 0, false, 7500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.abs ? "abs " : "no abs ") << c.speed << " m/s "
                                        << c.rpm << " rpm " << (c.left ? "left" : "right"));
        EXPECT_EQ(dt::CarController::wheelBrakeTorque(c.abs, c.speed, c.rpm, c.left, torque),
                  c.expected);
    }
}

class DrivetrainMath : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Math", [](engine::Scene&) {});
    }
    dt::CarController& car() {
        if (!car_) {
            car_ = &scene().CreateGameObject("Car").AddComponent<dt::CarController>();
            car_->axleInfos.resize(2);
            car_->motorAxleCount = 2;
        }
        return *car_;
    }
    dt::CarController* car_ = nullptr;
};

TEST_F(DrivetrainMath, SteeringNarrowsWithSpeed) {
    dt::CarController& c = car();
    struct Case {
        float x, speed, deg;
    } cases[] = {{1, 0, 42}, {1, 100.0f / 7, 21}, {-0.5f, 0, -21}, {1, 50, 42 / 4.5f}, {0, 30, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << " at " << k.speed);
        EXPECT_NEAR(c.steeringAngleFor(k.x, k.speed), k.deg, 1e-3f);
    }
}

TEST_F(DrivetrainMath, TurboSpoolsTowardsScaledEngineSpeedAndDropsAtOnce) {
    dt::Engine e;
    e.maxRpm = 4000;
    e.turbine.startRpm = 1500;
    struct Case {
        float turboBefore, engineRpm, turboAfter;
    } cases[] = {
        {0, 2000, 500},           // target 50000, 1 % of the gap per 0.02 s step
        {40000, 2000, 40100},     // closes 1 % of the 10000 gap
        {60000, 1500, 0},         // at the start speed it stops at once
        {99990, 4000, 99990.1f},  // towards the full 100000 at the limit
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.engineRpm);
        e.turbine.rpm = k.turboBefore;
        e.currentRpm = k.engineRpm;
        e.turbine.Main(e);
        EXPECT_NEAR(e.turbine.rpm, k.turboAfter, 0.05f);
    }
    e.turbine.rpm = 120000;  // never above its own limit
    e.currentRpm = 4000;
    e.turbine.Main(e);
    EXPECT_LE(e.turbine.rpm, e.turbine.maxRpm);
}

TEST_F(DrivetrainMath, TransmissionShiftsAtLoadCorrectedRoadSpeeds) {
    // Defaults, radius 0.5 m (no collider): first gear shifts up above 2700 rpm, that is
    // 2700 / 3.7 / 7 × 0.5 × 0.10472 = 5.458 m/s at no load; second shifts down below
    // 1400 / 3.7 / 5 × 0.5 × 0.10472 = 3.963 m/s.
    struct Case {
        const char* what;
        int gear;
        float speed, load, direction;
        bool blocked;
        int expectGear;
        bool expectShifting;
    } cases[] = {
        {"up from first", 2, 5.47f, 0, 1, false, 3, true},
        {"not yet", 2, 5.44f, 0, 1, false, 2, false},
        {"load raises the point", 2, 5.47f, 1, 1, false, 2, false},  // × 1.1
        {"down from second", 3, 3.95f, 0, 1, false, 2, true},
        {"never below first", 2, 0.5f, 0, 1, false, 2, false},
        {"blocked: refused and the flag cleared", 2, 5.47f, 0, 1, true, 2, false},
        {"top gear stays", 6, 40.0f, 0, 1, false, 6, false},
        {"reverse to neutral on throttle", 0, 0.0f, 0, 1, false, 1, true},
        {"neutral to first on throttle", 1, 0.0f, 0, 1, false, 2, true},
        {"forward gear, throttle back, nearly stopped: reverse", 3, 0.3f, 0, -1, false, 0, true},
        {"forward gear, throttle back, still rolling: stays", 3, 3.0f, 0, -1, false, 3, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        dt::CarController& c = car();
        dt::Transmission& t = c.transmission;
        t = dt::Transmission{};
        t.gear = k.gear;
        t.isDisabled = k.blocked;
        t.isShifting = false;
        c.engine.load = k.load;
        c.speed = c.velocity = k.speed;
        c.inputs.direction = k.direction;
        // Wheels turning as fast as the road speed, so the idle rule stays out of it.
        for (auto& a : c.axleInfos) a.axleRpm = std::max(k.speed, 0.1f) / (0.5f * 0.10472f);
        t.Main(c);
        EXPECT_EQ(t.gear, k.expectGear);
        EXPECT_EQ(t.isShifting, k.expectShifting);
    }
}

TEST_F(DrivetrainMath, TransmissionIdleNeutralReverseAndTheShiftTimers) {
    dt::CarController& c = car();
    dt::Transmission& t = c.transmission;
    for (auto& a : c.axleInfos) a.axleRpm = 0;
    c.speed = c.velocity = 0;

    // No throttle with the wheels still: neutral.
    t.gear = 3;
    c.inputs.direction = 0;
    t.Main(c);
    EXPECT_EQ(t.gear, 1);
    EXPECT_TRUE(t.isShifting);

    // Throttle forwards: first gear only once the block from that shift is over (0.7 s),
    // and no torque while the shift runs (0.4 s).
    c.inputs.direction = 1;
    t.fromEngineTorque = 100;
    int steps = 0;
    while (t.gear == 1 && steps < 200) {
        t.Main(c);
        ++steps;
    }
    EXPECT_NEAR(steps * 0.02f, 0.72f, 0.03f);
    EXPECT_EQ(t.gear, 2);
    // In first gear at a crawl the refused down-shift clears the flag at once; an up-shift
    // at speed cuts the torque for the shift's 0.4 s.
    c.speed = c.velocity = 5.5f;
    for (auto& a : c.axleInfos) a.axleRpm = 5.5f / (0.5f * 0.10472f);
    for (int i = 0; i < 100 && t.gear == 2; ++i) t.Main(c);
    ASSERT_EQ(t.gear, 3);
    ASSERT_TRUE(t.isShifting);
    int cut = 0;
    for (int i = 0; i < 40; ++i) {
        t.Main(c);
        if (t.toWheelTorque == 0) ++cut;
    }
    EXPECT_NEAR(cut * 0.02f, 0.42f, 0.03f);
    EXPECT_EQ(t.gear, 3);

    // Throttle backwards from neutral while nearly still: reverse, whatever the block.
    t.gear = 1;
    t.isDisabled = true;
    c.inputs.direction = -1;
    c.speed = c.velocity = 0.5f;
    t.Main(c);
    EXPECT_EQ(t.gear, 0);

    // Rolling backwards without throttle: reverse.
    t.gear = 4;
    c.inputs.direction = 0;
    c.velocity = -2;
    c.speed = 2;
    for (auto& a : c.axleInfos) a.axleRpm = 2 / (0.5f * 0.10472f);
    t.Main(c);
    EXPECT_EQ(t.gear, 0);
}

TEST_F(DrivetrainMath, TransmissionPassesNoTorqueOverTheLimitInTopGearOrWithoutPoweredAxles) {
    dt::CarController& c = car();
    dt::Transmission& t = c.transmission;
    t.fromEngineTorque = 200;
    c.inputs.direction = 1;
    c.speed = c.velocity = 30;
    t.gear = 6;  // top: 2.6 × 3.7
    for (auto& a : c.axleInfos) a.axleRpm = 4300 / (2.6f * 3.7f);
    t.isDisabled = true;  // keep the gear where it is
    t.Main(c);
    EXPECT_GT(t.toEngineRpm, c.engine.maxRpm);
    EXPECT_EQ(t.toWheelTorque, 0.0f);
    for (auto& a : c.axleInfos) a.axleRpm = 4100 / (2.6f * 3.7f);
    t.Main(c);
    EXPECT_NEAR(t.toWheelTorque, 200 * 3.7f * 2.6f, 0.1f);

    c.motorAxleCount = 0;
    t.Main(c);
    EXPECT_EQ(t.toEngineRpm, 0.0f) << "no powered axle: no division by zero";
    EXPECT_EQ(t.toWheelTorque, 0.0f);
}

TEST(DashboardTable, NeedleAngleAndGearLabels) {
    dt::GUIController g;
    struct Needle {
        float rpm, deg;
    } needles[] = {{0, 225}, {5000, 90}, {10000, 315}, {2500, 157.5f}, {8000, 9}};
    for (const Needle& n : needles) {
        SCOPED_TRACE(n.rpm);
        EXPECT_NEAR(g.needleAngle(n.rpm), n.deg, 1e-3f);
    }
    struct Label {
        int gear;
        const char* text;
    } labels[] = {{0, "R"}, {1, "N"}, {2, "1"}, {7, "6"}, {21, "20"}, {22, "?"}, {-1, "?"}};
    for (const Label& l : labels) {
        g.SetGear(l.gear);
        EXPECT_EQ(g.gearText, l.text) << l.gear;
        EXPECT_EQ(g.gear, l.gear);
    }
    struct Speed {
        bool metric;
        float shown;
        int expected;
    } speeds[] = {
        {true, 30, 30}, {false, 30, 19}, {true, 2.5f, 3}, {true, -2.5f, -3}, {true, 2.49f, 2}};
    for (const Speed& s : speeds) {
        g.isMetric = s.metric;
        g.SetSpeed(s.shown);
        EXPECT_EQ(g.speed, s.expected) << s.shown;
    }
}

}  // namespace
