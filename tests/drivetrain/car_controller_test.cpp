// The sandbox's vehicles on real wheel colliders on flat ground: how they feel against each
// other, the anti-lock brakes, the trailer's brakes, reverse, the torque cut of a shift,
// input timing across physics steps, the configurations the model must survive, the effects,
// and a golden trajectory per vehicle.

#include "drivetrain/car_controller.h"

#include <cmath>
#include <cstring>

#include "drivetrain/trailer_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "scenes/drivetrain_prefab.h"
#include "tests/support/flat_ground.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"

namespace dt = game::drivetrain;
using engine::GameObject;
using engine::Vec3;
using game::DrivetrainVehicleTuning;

namespace {

constexpr double kStep = 0.02;  // one physics step per frame

// Each test starts on an empty flat scene. A test that compares several runs calls fresh() again
// before each, then vehicle(); until vehicle() is called, root_ still points at the earlier
// vehicle.
class CarControllerTest : public testing_support::HeadlessEngine {
protected:
    void SetUp() override { fresh("Pad"); }

    void fresh(const std::string& name) {
        loadScene(name, [](engine::Scene& s) {
            testing_support::addFlatGround(s, {.widthM = 3000, .lengthM = 3000, .friction = 1.0f});
        });
        // Both axes and Space return to rest, so a run does not begin with input left held by the
        // one before.
        setAxis("Vertical", 0);
        setAxis("Horizontal", 0);
        release(engine::Key::Space);
    }

    // Keeps the built object in root_, because the trailer builder needs it as well as the
    // controller. With dressed set, the vehicle also has the lamps, smoke, sounds and wheel meshes
    // that the effect tests read.
    dt::CarController& vehicle(const DrivetrainVehicleTuning& tuning, Vec3 at = {0, 0, 0},
                               bool dressed = false) {
        root_ = &game::buildDrivetrainVehicle(scene(), tuning, at, 0, dressed);
        return *root_->GetComponent<dt::CarController>();
    }

    /// Runs steps until `done`; fails at the limit. Returns the seconds taken.
    template <class Fn>
    double runUntil(Fn done, double maxSeconds, const char* what) {
        return stepUntil(done, maxSeconds, what, kStep);
    }

    /// Full throttle until `speed`; returns the seconds taken.
    double accelerateTo(dt::CarController& c, float speed, double limit = 90) {
        setAxis("Vertical", 1);
        const double t = runUntil([&] { return c.speed >= speed; }, limit, "the speed");
        // The throttle is let go on reaching the speed, so what follows starts from a rolling
        // vehicle with no drive asked for.
        setAxis("Vertical", 0);
        return t;
    }

    GameObject* root_ = nullptr;
};

TEST_F(CarControllerTest, DrivetrainCoupeReaches100FasterThanPickupAndTruckSlowest) {
    // Speeds are in metres per second: 100 km/h is about 27.8.
    const float kmh100 = 100 / 3.6f;
    double times[3];
    const DrivetrainVehicleTuning tunings[3] = {testing_support::shippedDrivetrain().coupe,
                                                testing_support::shippedDrivetrain().pickup,
                                                testing_support::shippedDrivetrain().truck};
    for (int i = 0; i < 3; ++i) {
        fresh("Pad" + std::to_string(i));
        dt::CarController& c = vehicle(tunings[i]);
        // Half a second without input lets the vehicle settle on its springs before the clock
        // starts.
        step(25, kStep);
        times[i] = accelerateTo(c, kmh100);
        // Gear 0 is reverse and 2 is first, so 4 means third.
        EXPECT_GE(c.transmission.gear, 4) << tunings[i].name << " went through the gears";
        EXPECT_GT(c.transform().position().z, 20.0f) << tunings[i].name << " drove forwards";
    }
    // Only the order of the times is held, so a change of tuning passes as long as the ranking
    // stays.
    EXPECT_LT(times[0], times[1]) << "coupe " << times[0] << " s, pickup " << times[1] << " s";
    EXPECT_LT(times[1], times[2]) << "pickup " << times[1] << " s, truck " << times[2] << " s";
}

/// A hard stop from 20 m/s with full steering: the share of wheel samples turning slower
/// than the anti-lock release point, and how far the heading turned.
struct Stop {
    // A fraction from 0 to 1 of all wheel samples taken, not of time.
    double lockedShare = 0;
    // Positive to the right, as the heading is measured from +Z towards +X.
    float headingDeg = 0;
};

class CarControllerAbsTest : public CarControllerTest {
protected:
    Stop hardStop(bool absOn) {
        fresh(absOn ? "AbsOn" : "AbsOff");
        dt::CarController& c = vehicle(testing_support::shippedDrivetrain().pickup);
        c.abs = absOn;
        step(25, kStep);
        accelerateTo(c, 20);
        press(engine::Key::Space);
        setAxis("Horizontal", 1);
        Stop s;
        long long locked = 0, samples = 0;
        // The arguments are x before z, so facing +Z is heading 0 and facing +X is 90 degrees.
        const float h0 = std::atan2(c.transform().forward().x, c.transform().forward().z);
        runUntil(
            [&] {
                // The stop condition also takes the samples. Below 2 m/s nothing is sampled,
                // because wheels about to stand still turn slowly with or without the anti-lock.
                if (c.speed > 2)
                    for (const dt::AxleInfo& a : c.axleInfos)
                        for (const dt::WheelInfo* w : {&a.leftWheel, &a.rightWheel}) {
                            // The limit in rpm is twice the speed in m/s: at 10 m/s a wheel under
                            // 20 rpm counts as locked, while a freely rolling one of 0.4 m radius
                            // would make about 239. The sign is dropped, as only the rate matters.
                            locked += std::fabs(w->collider->rpm()) < c.speed * 2 ? 1 : 0;
                            ++samples;
                        }
                return c.speed < 0.3f;
            },
            20, "the stop");
        release(engine::Key::Space);
        setAxis("Horizontal", 0);
        // Without samples the share is 1, so an empty run cannot pass as one in which the
        // anti-lock worked.
        s.lockedShare = samples ? double(locked) / double(samples) : 1.0;
        // The difference is not wrapped, so it holds for a turn that does not cross the seam at
        // 180 degrees.
        s.headingDeg =
            glm::degrees(std::atan2(c.transform().forward().x, c.transform().forward().z) - h0);
        return s;
    }
};

TEST_F(CarControllerAbsTest, AbsHardStopKeepsWheelsTurningAndSteersWhileWithoutItTheyLock) {
    const Stop on = hardStop(true);
    const Stop off = hardStop(false);
    EXPECT_GT(off.lockedShare, 0.9) << "without anti-lock the wheels lock";
    EXPECT_LT(on.lockedShare, 0.6) << "with anti-lock they are let go again and again";
    EXPECT_GT(on.headingDeg, off.headingDeg + 5)
        << "with anti-lock the car still turns: " << on.headingDeg << " against " << off.headingDeg
        << " degrees";
}

TEST_F(CarControllerTest, TrailerBrakingShortensThePickupsStop) {
    // Two runs that differ only in the trailer's brake torque; whatever they differ in by distance
    // comes from the trailer.
    auto stopDistance = [&](float trailerBrake) {
        fresh("Tow" + std::to_string(int(trailerBrake)));
        const auto tuning = testing_support::shippedDrivetrain().pickup;
        dt::CarController& c = vehicle(tuning);
        auto& trailer = game::buildDrivetrainTrailer(
            scene(), *root_, tuning, testing_support::shippedDrivetrain().trailer, false);
        // Set before the first step, so that the whole run uses this torque in place of the
        // shipped one.
        trailer.GetComponent<dt::TrailerController>()->trailerBrakeTorque = trailerBrake;
        step(25, kStep);
        accelerateTo(c, 15);
        // The distance is the straight line from where Space goes down to where the vehicle is
        // nearly still, so the run-up does not count.
        const Vec3 from = c.transform().position();
        press(engine::Key::Space);
        runUntil([&] { return c.speed < 0.2f; }, 20, "the stop");
        release(engine::Key::Space);
        return glm::length(c.transform().position() - from);
    };
    const float braked = stopDistance(100000);
    const float free = stopDistance(0);
    // The braked stop has to be at least a tenth shorter; a hair's difference would not show that
    // the trailer helps.
    EXPECT_LT(braked, free * 0.9f) << braked << " m against " << free << " m";
}

TEST_F(CarControllerTest, TrailerWheelsBrakeWithTheTractorAndRollOtherwise) {
    const auto tuning = testing_support::shippedDrivetrain().pickup;
    dt::CarController& c = vehicle(tuning);
    auto& trailer = game::buildDrivetrainTrailer(
        scene(), *root_, tuning, testing_support::shippedDrivetrain().trailer, false);
    auto& tc = *trailer.GetComponent<dt::TrailerController>();
    // The trailer's tractor and axleNo are read only after a few steps, which give its controller
    // time to set them.
    step(5, kStep);
    EXPECT_EQ(tc.tractor, root_);
    EXPECT_EQ(tc.axleNo, 4.0f);
    press(engine::Key::Space);
    // Two steps leave room for the press to reach the tractor and then the trailer, whichever of
    // them is updated first.
    step(2, kStep);
    ASSERT_TRUE(c.brake);
    // The divisor of 4 is the axleNo checked above. Exact equality works because the torque is
    // assigned to the collider, not simulated.
    for (auto& a : tc.trailerAxleInfos)
        for (auto* w : {&a.leftWheel, &a.rightWheel})
            EXPECT_EQ(w->collider->brakeTorque, tc.trailerBrakeTorque / 4);
    release(engine::Key::Space);
    step(2, kStep);
    for (auto& a : tc.trailerAxleInfos)
        for (auto* w : {&a.leftWheel, &a.rightWheel}) {
            EXPECT_EQ(w->collider->brakeTorque, 0.0f);
            // Rolling free is not zero on both: the brake goes to 0 while the motor torque is set
            // to kRollTorque.
            EXPECT_EQ(w->collider->motorTorque, dt::TrailerController::kRollTorque);
        }
}

TEST_F(CarControllerTest, TrailerWithoutTractorOrTractorControllerDoesNotBrake) {
    const auto tuning = testing_support::shippedDrivetrain().pickup;
    dt::CarController& c = vehicle(tuning);
    // A coupling that holds no body: no tractor, so no brake, and no fault.
    auto& loose = game::buildDrivetrainTrailer(scene(), *root_, tuning,
                                               testing_support::shippedDrivetrain().trailer, false);
    // The coupling is emptied before the first step, so the trailer's controller never sees a
    // tractor.
    loose.GetComponent<engine::Joint>()->connectedBody = nullptr;
    auto& looseTc = *loose.GetComponent<dt::TrailerController>();
    press(engine::Key::Space);
    step(3, kStep);
    // The pickup itself must be braking, or a trailer wheel without brake torque would prove
    // nothing.
    ASSERT_TRUE(c.brake);
    EXPECT_EQ(looseTc.tractor, nullptr);
    EXPECT_EQ(looseTc.trailerAxleInfos[0].leftWheel.collider->brakeTorque, 0.0f);
    release(engine::Key::Space);

    // Coupled, braking, then the tractor loses its controller: the trailer lets go.
    fresh("Coupled");
    dt::CarController& tractor = vehicle(tuning);
    auto& trailer = game::buildDrivetrainTrailer(
        scene(), *root_, tuning, testing_support::shippedDrivetrain().trailer, false);
    auto& tc = *trailer.GetComponent<dt::TrailerController>();
    press(engine::Key::Space);
    step(3, kStep);
    EXPECT_GT(tc.trailerAxleInfos[0].leftWheel.collider->brakeTorque, 0.0f);
    // Only the controller component is destroyed, not the vehicle, so the joint still has its
    // body. The tractor reference must not be used after this.
    scene().Destroy(tractor);
    step(2, kStep);
    EXPECT_FALSE(tc.tractorBraking());
    EXPECT_EQ(tc.trailerAxleInfos[0].leftWheel.collider->brakeTorque, 0.0f);
    release(engine::Key::Space);
}

TEST_F(CarControllerTest, DrivetrainReverseDrivesBackwardsOnNegativeThrottle) {
    dt::CarController& c = vehicle(testing_support::shippedDrivetrain().pickup);
    step(25, kStep);
    setAxis("Vertical", -1);
    // velocity is signed and goes negative backwards, which speed could not tell apart from
    // driving forwards.
    runUntil([&] { return c.velocity < -3; }, 15, "reversing");
    step(25, kStep);
    EXPECT_EQ(c.transmission.gear, 0);
    EXPECT_LT(c.transform().position().z, -2.0f);
    // In reverse the torque itself is negative, so the sign of the drive comes with it and not
    // from the throttle alone.
    EXPECT_LT(c.maxAvailableTorque, 0.0f);
}

TEST_F(CarControllerTest, CarControllerThrottleAgainstTheTravelBrakesAndSpaceAlwaysDoes) {
    dt::CarController& c = vehicle(testing_support::shippedDrivetrain().pickup);
    step(25, kStep);
    accelerateTo(c, 8);
    // Backwards throttle while rolling forwards: the full brake torque, a quarter a wheel.
    setAxis("Vertical", -1);
    step(2, kStep);
    EXPECT_TRUE(c.brake);
    EXPECT_EQ(c.brakeTorque, c.maxBrakeTorque);
    // The throttle is still held backwards, so the wait ends at 0.2 m/s, before the vehicle can
    // gather speed in reverse.
    runUntil([&] { return c.speed < 0.2f; }, 10, "the stop");
    // A light touch (not more than 0.2) does not brake.
    setAxis("Vertical", 0);
    step(10, kStep);
    accelerateTo(c, 5);
    // Exactly on the threshold: 0.2 must not brake, so the comparison has to be strict.
    setAxis("Vertical", -0.2f);
    step(2, kStep);
    EXPECT_FALSE(c.brake);
    setAxis("Vertical", 0);
    // Space brakes at any speed, standing too; released, the brake is off again.
    press(engine::Key::Space);
    runUntil([&] { return c.speed < 0.05f; }, 10, "standing");
    // Five more steps at a standstill show that the brake is held by the key and not by the
    // vehicle's motion.
    step(5, kStep);
    EXPECT_TRUE(c.brake);
    EXPECT_GT(c.axleInfos[0].leftWheel.collider->brakeTorque, 0.0f);
    release(engine::Key::Space);
    step(2, kStep);
    EXPECT_FALSE(c.brake);
    EXPECT_EQ(c.axleInfos[0].leftWheel.collider->brakeTorque, 0.0f);
}

TEST_F(CarControllerTest, TransmissionShiftGivesTheWheelsNoDriveTorque) {
    dt::CarController& c = vehicle(testing_support::shippedDrivetrain().pickup);
    step(25, kStep);
    setAxis("Vertical", 1);
    int shifting = 0;
    bool wasShifting = false;
    runUntil(
        [&] {
            // The step that starts a shift has already passed its torque on.
            const bool inShift = wasShifting && c.transmission.isShifting;
            // Stored after inShift is worked out, so inShift is true only from the second step of
            // a shift onwards.
            wasShifting = c.transmission.isShifting;
            // Samples in the gears below 3 are left out, so getting under way from rest is not
            // judged.
            if (inShift && c.transmission.gear >= 3) {
                ++shifting;
                for (const dt::AxleInfo& a : c.axleInfos) {
                    EXPECT_EQ(a.leftWheel.collider->motorTorque, 0.0f);
                    EXPECT_EQ(a.rightWheel.collider->motorTorque, 0.0f);
                }
            }
            return c.transmission.gear >= 4;
        },
        30, "third gear");
    // Without this the test would pass even if no shift had been sampled; more than 10 samples are
    // over 0.2 s of shifting.
    EXPECT_GT(shifting, 10) << "shifts were seen";
}

TEST_F(CarControllerTest, TorqueSplitOffTheGroundGetsNothingInFourWheelDriveHalfInEqualSplit) {
    dt::CarController& c = vehicle(testing_support::shippedDrivetrain().pickup, {0, 20, 0});
    // A kinematic body does not fall, so the vehicle hangs 20 m up and no wheel can touch the
    // ground.
    c.gameObject().GetComponent<engine::RigidBody>()->setKinematic(true);
    step(2, kStep);
    c.transmission.gear = 2;
    c.transmission.isShifting = c.transmission.isDisabled = false;
    c.transmission.fromEngineTorque = 100;
    setAxis("Vertical", 1);
    step(1, kStep);  // the axis is read by the next step
    // The step may have moved the gearbox on, so gear and shift state are set once more right
    // before the update under test.
    c.transmission.gear = 2;
    c.transmission.isShifting = false;
    // Called by hand, so the torque is worked out from exactly the state set above, without
    // another physics step in between.
    c.FixedUpdate();
    // There must be torque to share out, or the zeros below would say nothing about the split.
    ASSERT_GT(c.maxAvailableTorque, 0.0f);
    for (const dt::AxleInfo& a : c.axleInfos) {
        EXPECT_FALSE(a.leftWheel.collider->isGrounded());
        EXPECT_EQ(a.leftWheel.torque, 0.0f);
        EXPECT_EQ(a.rightWheel.torque, 0.0f);
    }
    // The equal split does not look at ground contact: with 100 available, each of the four wheels
    // gets 25 even in the air.
    c.awd = false;
    c.transmission.gear = 2;
    c.transmission.isShifting = false;
    c.FixedUpdate();
    for (const dt::AxleInfo& a : c.axleInfos) {
        EXPECT_NEAR(a.leftWheel.torque, c.maxAvailableTorque / 4, 1e-2f);
        EXPECT_NEAR(a.rightWheel.torque, c.maxAvailableTorque / 4, 1e-2f);
    }
}

TEST_F(CarControllerTest, CarControllerWithoutPoweredAxleOrStaleCountStaysFinite) {
    dt::CarController& c = vehicle(testing_support::shippedDrivetrain().pickup);
    step(25, kStep);
    // A count of zero left over from before the axles were filled in.
    c.motorAxleCount = 0;
    setAxis("Vertical", 1);
    step(60, kStep);
    // A division by the stale count would give an infinite or undefined rpm, and that would spread
    // from the engine to the wheels and the body.
    EXPECT_TRUE(std::isfinite(c.transmission.toEngineRpm));
    EXPECT_GT(c.speed, 1.0f) << "the recount lets it drive";
    // Now zero is the true count, so a recount cannot help and the result has to be a plain 0, not
    // a quotient.
    for (dt::AxleInfo& a : c.axleInfos) a.motor = false;
    step(30, kStep);
    EXPECT_EQ(c.motorAxleCount, 0);
    EXPECT_EQ(c.transmission.toEngineRpm, 0.0f);
    EXPECT_EQ(c.maxAvailableTorque, 0.0f);
    for (const dt::AxleInfo& a : c.axleInfos)
        for (const dt::WheelInfo* w : {&a.leftWheel, &a.rightWheel}) {
            EXPECT_EQ(w->collider->motorTorque, 0.0f);
            EXPECT_TRUE(std::isfinite(w->collider->rpm()));
        }
    EXPECT_TRUE(std::isfinite(c.transform().position().z));
    // The equal split shares torque along its own path, so it is tried without a powered axle too.
    c.awd = false;
    step(5, kStep);
    EXPECT_TRUE(std::isfinite(c.transmission.toWheelTorque));
    for (const dt::AxleInfo& a : c.axleInfos) EXPECT_TRUE(std::isfinite(a.torque));
}

TEST_F(CarControllerTest, CarControllerKeyPressesCountOnceWhateverTheStepsPerFrame) {
    dt::CarController& c = vehicle(testing_support::shippedDrivetrain().pickup);
    step(5, kStep);
    const bool awd = c.awd, abs = c.abs;
    // Frames of three physics steps: a press flips once.
    press(engine::Key::Q);
    step(1, 0.06);
    release(engine::Key::Q);
    step(3, 0.06);
    EXPECT_EQ(c.awd, !awd);
    // A frame too short for a step: the press waits for the next step and flips once.
    press(engine::Key::E);
    // 5 ms is a quarter of a physics step. The unchanged flag below shows that the press was not
    // acted on before a step ran.
    step(1, 0.005);
    EXPECT_EQ(c.abs, abs);
    release(engine::Key::E);
    step(1, 0.005);
    step(3, kStep);
    EXPECT_EQ(c.abs, !abs);
    // A tap of Space brakes exactly one step, whether a step fell inside the tap or not.
    for (double first : {0.005, 0.015, 0.02}) {
        // The first frame's length varies so that the tap falls differently against the step
        // boundary.
        SCOPED_TRACE(first);
        step(3, kStep);
        int braked = 0;
        auto frame = [&](double seconds) {
            const long long before = eng().fixedSteps();
            step(1, seconds);
            // Only frames in which a physics step ran are counted; in the others c.brake still
            // holds the value of an earlier step and would be counted twice.
            if (eng().fixedSteps() != before) braked += c.brake ? 1 : 0;
        };
        press(engine::Key::Space);
        frame(first);
        release(engine::Key::Space);
        frame(0.004);
        // Five more whole steps show that the tap is used up and does not brake again later.
        for (int i = 0; i < 5; ++i) frame(kStep);
        EXPECT_EQ(braked, 1);
    }
}

TEST_F(CarControllerTest, CarControllerInputFromGamepadAndFromAPhone) {
    dt::CarController& c = vehicle(testing_support::shippedDrivetrain().pickup);
    step(5, kStep);
    // Pad: the right trigger drives, the left backs off, the shoulders switch, A brakes.
    input().setPadAxis(5, 1.0f);
    step(2, kStep);
    // yAxis is the throttle with its sign, and direction is 1 while it points forwards.
    EXPECT_EQ(c.inputs.yAxis, 1.0f);
    EXPECT_EQ(c.inputs.direction, 1.0f);
    input().setPadAxis(5, 0.0f);
    input().setPadAxis(4, 1.0f);
    step(2, kStep);
    EXPECT_EQ(c.inputs.yAxis, -1.0f);
    input().setPadAxis(4, 0.0f);
    const bool awd = c.awd, abs = c.abs;
    input().setPadButton(engine::PadButton::LeftShoulder, true);
    input().setPadButton(engine::PadButton::RightShoulder, true);
    // Both shoulders are held for one step and let go, so each switch must flip once and stay
    // flipped through the steps that follow.
    step(1, kStep);
    input().setPadButton(engine::PadButton::LeftShoulder, false);
    input().setPadButton(engine::PadButton::RightShoulder, false);
    step(3, kStep);
    EXPECT_EQ(c.awd, !awd);
    EXPECT_EQ(c.abs, !abs);
    input().setPadButton(engine::PadButton::South, true);
    step(3, kStep);
    EXPECT_TRUE(c.brake);
    EXPECT_EQ(c.brakeTorque, c.maxBrakeTorque);
    input().setPadButton(engine::PadButton::South, false);
    step(2, kStep);
    EXPECT_FALSE(c.brake);

    // A phone: the tilt steers and drives, clamped; the axes are not read; a held pedal
    // takes over the throttle.
    input().setPlatform(engine::Platform::Android);
    // The axis is pushed fully the other way on purpose: reading 0.4 below proves that the tilt
    // was used and not the axis.
    setAxis("Horizontal", -1);
    // The second value lies beyond the range, so 1.7 must arrive as a throttle of 1.
    setAccelerometer({0.4f, 1.7f, 0});
    step(2, kStep);
    EXPECT_FLOAT_EQ(c.inputs.xAxis, 0.4f);
    EXPECT_EQ(c.inputs.yAxis, 1.0f);
    setAccelerometer({0, -0.3f, 0});
    // The tilt asks for -0.3, yet the held pedal gives full throttle.
    c.inputs.throttlePedal = true;
    step(2, kStep);
    EXPECT_EQ(c.inputs.yAxis, 1.0f);
    c.inputs.throttlePedal = false;
    c.inputs.brakePedal = true;
    step(2, kStep);
    // The brake pedal does not replace the throttle: with the other pedal up, the tilt's -0.3
    // comes through again while the brake is on.
    EXPECT_FLOAT_EQ(c.inputs.yAxis, -0.3f);
    EXPECT_TRUE(c.brake);
    c.inputs.brakePedal = false;
    step(2, kStep);
    EXPECT_FALSE(c.brake);
}

// The keys are on or off: a held steer key winds the steering in, and let go it is back at
// centre within a quarter of a second; a held throttle key opens over a moment and closes at
// once.
TEST_F(CarControllerTest, SteerAndThrottleKeysAreEasedLikeAStick) {
    dt::CarController& c = vehicle(testing_support::shippedDrivetrain().pickup);
    // The set-up pins both axes to 0; until those overrides are cleared the keys have no effect on
    // them.
    input().clearAxisOverride("Horizontal");
    input().clearAxisOverride("Vertical");
    step(5, kStep);
    press(engine::Key::D);
    press(engine::Key::W);
    step(1, kStep);
    EXPECT_GT(c.inputs.xAxis, 0.0f);
    EXPECT_LT(c.inputs.xAxis, 0.2f) << "no full lock in the first step";
    EXPECT_GT(c.inputs.yAxis, 0.0f);
    EXPECT_LT(c.inputs.yAxis, 0.2f);
    EXPECT_EQ(c.inputs.direction, 1.0f);
    // One second is enough to reach the end, and the value must be exactly 1, so the easing has to
    // arrive and not just come close.
    step(50, kStep);
    EXPECT_EQ(c.inputs.xAxis, 1.0f);
    EXPECT_EQ(c.inputs.yAxis, 1.0f);
    release(engine::Key::D);
    release(engine::Key::W);
    step(1, kStep);
    EXPECT_EQ(c.inputs.yAxis, 0.0f) << "the throttle closes at once";
    // Waits for exactly 0, so an easing that only crept towards the centre would run into the
    // limit. The step since the release is not in the measured time.
    const double back = stepUntil([&] { return c.inputs.xAxis == 0.0f; }, 1.0, "centre", kStep);
    EXPECT_LT(back, 0.25);
    press(engine::Key::Left);
    step(5, kStep);  // a tenth of a second
    EXPECT_LT(c.inputs.xAxis, -0.1f);
    EXPECT_GT(c.inputs.xAxis, -0.4f) << "a tap is a small correction";
    release(engine::Key::Left);
}

TEST_F(CarControllerTest, DrivetrainEffectsFollowEngineBrakeAndReverse) {
    dt::CarController& c = vehicle(testing_support::shippedDrivetrain().coupe, {0, 0, 0}, true);
    ASSERT_NE(c.lights.rearLeft, nullptr);
    ASSERT_NE(c.smoke.exhaust, nullptr);
    ASSERT_NE(c.engine.turbine.sound, nullptr);
    step(25, kStep);
    // The wheel meshes sit on their colliders' poses.
    for (const dt::AxleInfo& a : c.axleInfos)
        for (const dt::WheelInfo* w : {&a.leftWheel, &a.rightWheel}) {
            ASSERT_NE(w->visual, nullptr);
            Vec3 p;
            engine::Quat q;
            w->collider->GetWorldPose(p, q);
            // Five centimetres leave room for the small movement between placing the mesh and
            // reading the pose here.
            EXPECT_LT(glm::length(w->visual->position() - p), 0.05f);
        }
    EXPECT_EQ(c.lights.rearLeft->intensity, dt::Lighting::kDim) << "neutral, no brake";
    press(engine::Key::Space);
    step(2, kStep);
    EXPECT_EQ(c.lights.rearLeft->intensity, dt::Lighting::kBright);
    release(engine::Key::Space);
    step(2, kStep);
    // Set by hand and followed by a direct call of Main, so no step can let the gearbox change the
    // gear first.
    c.transmission.gear = 0;
    c.lights.Main(c);
    EXPECT_EQ(c.lights.rearRight->intensity, dt::Lighting::kBright) << "reverse";
    c.lights.rearRight = nullptr;  // with one lamp missing neither changes
    c.transmission.gear = 3;
    c.lights.Main(c);
    // Gear 3 without the brake would dim the lamps, so staying bright shows that the remaining
    // lamp was left alone.
    EXPECT_EQ(c.lights.rearLeft->intensity, dt::Lighting::kBright);

    // Full revs give the effects a known input, and calling Main directly keeps a step from
    // changing the rpm before it is used.
    c.engine.currentRpm = c.engine.maxRpm;
    c.smoke.Main(c);
    EXPECT_NEAR(c.smoke.exhaust->startSpeed, 5.0f, 1e-4f);
    EXPECT_NEAR(c.smoke.exhaust->rateOverTime, 25.0f, 1e-4f);
    EXPECT_NEAR(c.smoke.exhaust->startColor.x, 0.6f - 1.0f / 3, 1e-4f);

    // The turbo's note follows the turbo even without an engine sound.
    c.engine.sound = nullptr;
    c.engine.turbine.rpm = 50000;
    c.sound.Main(c);
    EXPECT_NEAR(c.engine.turbine.sound->volume, 0.05f, 1e-4f);
    EXPECT_NEAR(c.engine.turbine.sound->pitch, 0.35f, 1e-4f);
}

TEST_F(CarControllerTest, DrivetrainEngineSoundRisesWithRevsAndFollowsSlowMotion) {
    dt::CarController& c = vehicle(testing_support::shippedDrivetrain().pickup, {0, 0, 0}, true);
    step(2, kStep);
    engine::AudioSource& note = *c.engine.sound;
    // A known starting pitch lets the single glide step below be worked out.
    note.pitch = 1;
    c.engine.currentRpm = c.engine.maxRpm;  // target 1 + 4200/5000 × 1.5 ± 0.1
    c.sound.Main(c);
    // One call covers 0.16 of the way to the target: with a target of 2.26 the pitch goes from 1
    // to about 1.20. The real target is read back because it varies by up to 0.1.
    EXPECT_NEAR(note.pitch, 1 + (c.sound.targetPitch - 1) * 0.16f, 1e-3f) << "8 × 0.02 rising";
    EXPECT_NEAR(c.sound.targetPitch, 1 + 4200.0f / 5000 * 1.5f, 0.1f + 1e-4f);
    eng().time().timeScale = 0.5f;
    note.pitch = 1;
    c.sound.Main(c);
    // Half of about 2.26 is 1.13, so 1.3 leaves room for the variation and still rules out a
    // target that was not halved.
    EXPECT_LT(c.sound.targetPitch, 1.3f) << "halved with the clock";
    EXPECT_NEAR(note.pitch, 1 + (c.sound.targetPitch - 1) * 0.3f, 1e-3f) << "15 × 0.02";
    eng().time().timeScale = 1;
}

TEST_F(CarControllerTest, DrivetrainGoldenTrajectoryPerVehicle) {
    // Same programme for each: settle, full throttle with a slow weave, a hard stop.
    // Restate a hash only with its reason: a model, tyre, vehicle or step-order change.
    struct Golden {
        DrivetrainVehicleTuning tuning;
        uint64_t hash;
    } goldens[] = {{testing_support::shippedDrivetrain().pickup, 6421412731657294022ull},
                   {testing_support::shippedDrivetrain().coupe, 4584438403065474274ull},
                   {testing_support::shippedDrivetrain().truck, 2281352774950378708ull}};
    for (Golden& g : goldens) {
        // Each run builds a new scene and vehicle and hashes its path, so two runs of one tuning
        // share nothing but the programme.
        auto run = [&](const std::string& name) {
            fresh(name);
            dt::CarController& c = vehicle(g.tuning);
            uint64_t hash = 1469598103934665603ull;  // FNV-1a over the rounded poses
            for (int i = 0; i < 500; ++i) {
                // Frames 0 to 24 settle, 25 to 399 are 7.5 s of full throttle, and from 400 on
                // Space is held for the last 2 s.
                setAxis("Vertical", i >= 25 && i < 400 ? 1.0f : 0.0f);
                // One full weave takes about 314 frames, or 6.3 s, at no more than 0.4 of the
                // steering.
                setAxis("Horizontal", 0.4f * std::sin(float(i) * 0.02f));
                if (i == 400) press(engine::Key::Space);
                step(1, kStep);
                // Every tenth frame goes into the hash, 50 poses in all.
                if (i % 10) continue;
                const Vec3 p = c.transform().position();
                const engine::Quat q = c.transform().rotation();
                const float pose[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
                for (float v : pose) {
                    // Rounding to thousandths, millimetres for the position, keeps differences in
                    // the last float digits out of the hash unless a value sits right at a
                    // rounding edge.
                    const long long mm = std::llround(double(v) * 1000.0);
                    unsigned char bytes[sizeof mm];
                    // The bytes are taken in the machine's own order, so the stored hashes belong
                    // to that byte order.
                    std::memcpy(bytes, &mm, sizeof mm);
                    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
                }
            }
            release(engine::Key::Space);
            // Checks that the hash describes a drive and not a vehicle standing still.
            EXPECT_GT(c.transform().position().z, 30.0f) << g.tuning.name << " really drove";
            return hash;
        };
        const uint64_t first = run(g.tuning.name + "A");
        // The repeat is compared first: if it differs, the simulation is not repeatable, and a
        // mismatch with the stored hash says nothing about the model.
        EXPECT_EQ(first, run(g.tuning.name + "B")) << g.tuning.name;
        EXPECT_EQ(first, g.hash) << g.tuning.name << " now drives a different path";
    }
}

}  // namespace
