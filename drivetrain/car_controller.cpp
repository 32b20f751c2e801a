/*
 * Runs the vehicle model. Update only records input; FixedUpdate lets the gearbox, engine and
 * other parts run, then measures speed, works out a signed drive torque, splits it over axles and
 * wheels, cuts it on spinning wheels and writes drive, brake and steering to the colliders. The
 * parts run before speed is refreshed, so they find the previous step's speed and direction in the
 * controller. A wheel without a collider is skipped on writing and counts as standing still on
 * reading.
 */
#include "drivetrain/car_controller.h"

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace game::drivetrain {

namespace {
constexpr float kRpmToRadPerSec = 0.10472f;
constexpr int kReverse = 0;
// Wheel physics sub-steps: the same count below and above the threshold speed.
constexpr float kSubstepSpeed = 5.0f;  // m/s
constexpr int kSubsteps = 20;

void setWheel(WheelInfo& w, float drive) {
    if (w.collider) w.collider->motorTorque = drive;
}
float wheelRpm(const WheelInfo& w) {
    return w.collider ? w.collider->rpm() : 0.0f;
}
bool grounded(const WheelInfo& w) {
    return w.collider && w.collider->isGrounded();
}
}  // namespace

engine::RigidBody* CarController::body() {
    // Looked up on first use and kept; while none is found, each call searches again.
    if (!body_) body_ = gameObject().GetComponent<engine::RigidBody>();
    return body_;
}

void CarController::Awake() {
    motorAxleCount = countPoweredAxles();
}

void CarController::Start() {
    motorAxleCount = countPoweredAxles();
}

// Frames and physics steps do not run one to one, so input is recorded here and inputs.Main runs
// with the physics step.
void CarController::Update() {
    inputs.record(scene().engine().input());
}

int CarController::countPoweredAxles() {
    int n = 0;
    for (AxleInfo& a : axleInfos) {
        for (WheelInfo* w : {&a.leftWheel, &a.rightWheel})
            if (w->collider)
                w->collider->ConfigureVehicleSubsteps(kSubstepSpeed, kSubsteps, kSubsteps);
        if (a.motor) ++n;
    }
    return n;
}

// Works in two passes, because the shares need the sum of the enabled speeds. For 1000 N·m over
// 100 and 300 rpm the sum is 400, so the slower entry gets 1 - 0.25 = 750 N·m and the faster 250.
void CarController::TorqueSplit(const bool* enabled, float* rpms, size_t count,
                                float availableTorque, float* out) {
    int n = 0;
    bool slowOne = false;
    float sum = 0;
    for (size_t i = 0; i < count; ++i) {
        out[i] = 0;
        rpms[i] = std::fabs(rpms[i]);
        if (!enabled[i]) continue;
        ++n;
        sum += rpms[i];
        // One enabled entry below 1 rpm makes the split equal, which also keeps a zero sum out of
        // the division.
        if (rpms[i] < 1.0f) slowOne = true;
    }
    if (n == 0) return;
    for (size_t i = 0; i < count; ++i) {
        if (!enabled[i]) continue;
        // A single entry takes everything; the share formula would divide by n - 1 = 0.
        if (n == 1)
            out[i] = availableTorque;
        else if (slowOne)
            out[i] = availableTorque / float(n);
        else  // the slower side gets more: shares 1 - rpm / sum add up to n - 1
            out[i] = (1 - rpms[i] / sum) / float(n - 1) * availableTorque;
    }
}

std::vector<float> CarController::TorqueSplit(const std::vector<bool>& enabled,
                                              std::vector<float>& rpms, float availableTorque) {
    std::vector<float> out(rpms.size(), 0.0f);
    // std::vector<bool> has no plain bool array to pass on, hence the copy. Entries missing from a
    // short `enabled` count as off.
    std::unique_ptr<bool[]> on(new bool[rpms.size() + 1]);
    for (size_t i = 0; i < rpms.size(); ++i) on[i] = i < enabled.size() && enabled[i];
    TorqueSplit(on.get(), rpms.data(), rpms.size(), availableTorque, out.data());
    return out;
}

bool CarController::surfaceOutruns(float radius, float rpm, float atSpeed) {
    // The fixed 3 m/s leaves room for pulling away: at standstill a 0.5 m wheel at 50 rpm runs at
    // 2.6 m/s and passes, while at 100 rpm it runs at 5.2 m/s and counts as spinning.
    return std::fabs(radius * rpm * kRpmToRadPerSec) > atSpeed * 1.5f + 3.0f;
}

bool CarController::DetectWheelSlip(WheelInfo& wheel, float atSpeed) {
    wheel.slip =
        wheel.collider && surfaceOutruns(wheel.collider->radius, wheel.collider->rpm(), atSpeed);
    return wheel.slip;
}

float CarController::wheelBrakeTorque(bool absOn, float atSpeed, float rpm, bool left,
                                      float torque) {
    if (absOn && atSpeed > 0.5f) {
        // At 10 m/s a left wheel is released below 20 rpm and a right one below 50 rpm. Under 0.5
        // m/s the rule is off, so the brakes can hold the vehicle at rest.
        const float release = atSpeed * (left ? 2.0f : 5.0f);
        if (std::fabs(rpm) < release) return 0.0f;
    }
    // Each wheel takes a quarter of the total whatever the number of axles: 30000 N·m gives 7500.
    return torque * 0.25f;
}

float CarController::steeringAngleFor(float x, float atSpeed) const {
    // With the default values full input gives 42 degrees at rest; at 20 m/s the divisor is 0.2 *
    // 7 + 1 = 2.4, leaving 17.5 degrees.
    return x * maxSteeringAngle / (atSpeed / 100 * speedSensitiveSteering + 1);
}

void CarController::UpdateWheel(WheelInfo& wheel) {
    if (!wheel.collider || !wheel.visual) return;
    engine::Vec3 p;
    engine::Quat q;
    wheel.collider->GetWorldPose(p, q);
    wheel.visual->setPositionAndRotation(p, q);
}

void CarController::UpdateWheelVisuals(std::vector<AxleInfo>& axles) {
    for (AxleInfo& a : axles) {
        UpdateWheel(a.leftWheel);
        UpdateWheel(a.rightWheel);
    }
}

void CarController::FixedUpdate() {
    // Counted before the gearbox too: the switcher may have changed nothing, but a first step
    // before Start, or axles filled in after creation, must not see a stale count.
    motorAxleCount = countPoweredAxles();
    transmission.Main(*this);
    engine.Main(*this);
    sound.Main(*this);
    lights.Main(*this);
    smoke.Main(*this);
    inputs.Main(*this);
    // Counted again so that the division below matches the motor flags as they stand after the
    // calls above.
    motorAxleCount = countPoweredAxles();

    previousSpeed = speed;
    // Without a rigid body, velocity keeps its last value.
    if (engine::RigidBody* rb = body())
        velocity = transform().inverseTransformDirection(rb->velocity()).z;
    speed = std::fabs(velocity);
    direction = velocity < 0 ? -1 : 1;

    maxAvailableTorque = transmission.toWheelTorque * inputs.yAxis;
    // From here the sign carries the drive direction, and both ways of splitting preserve it.
    if (transmission.gear == kReverse) maxAvailableTorque = -maxAvailableTorque;
    if (motorAxleCount <= 0) maxAvailableTorque = 0;
    steerAngle = steeringAngleFor(inputs.xAxis, speed);

    for (AxleInfo& a : axleInfos)
        a.axleRpm = (std::fabs(wheelRpm(a.leftWheel)) + std::fabs(wheelRpm(a.rightWheel))) * 0.5f;

    if (!awd) {
        for (AxleInfo& a : axleInfos) {
            if (!a.motor) continue;
            // With two powered axles, 1000 N·m becomes 500 per axle and 250 per wheel.
            a.torque = maxAvailableTorque / float(motorAxleCount);
            a.leftWheel.torque = a.rightWheel.torque = a.torque * 0.5f;
        }
    } else {
        // Axle torques by axle speed, then each axle's between its wheels (right first).
        const size_t n = axleInfos.size();
        // Up to eight axles fit in these local arrays, which saves a heap allocation on every
        // physics step. Beyond that, one buffer of 2 * n floats holds the speeds in its first half
        // and the split in its second.
        constexpr size_t kLocal = 8;
        bool enabledLocal[kLocal] = {};
        float rpmsLocal[kLocal] = {}, splitLocal[kLocal] = {};
        std::vector<float> spill;
        std::unique_ptr<bool[]> spillOn;
        bool* enabled = enabledLocal;
        float *rpms = rpmsLocal, *split = splitLocal;
        if (n > kLocal) {
            spill.resize(2 * n);
            spillOn.reset(new bool[n]);
            enabled = spillOn.get();
            rpms = spill.data();
            split = spill.data() + n;
        }
        for (size_t i = 0; i < n; ++i) {
            enabled[i] = axleInfos[i].motor;
            rpms[i] = axleInfos[i].axleRpm;
        }
        TorqueSplit(enabled, rpms, n, maxAvailableTorque, split);
        for (size_t i = 0; i < n; ++i)
            if (axleInfos[i].motor) axleInfos[i].torque = split[i];
        debTorque = 0;
        const bool both[2] = {true, true};
        for (AxleInfo& a : axleInfos) {
            float pair[2] = {wheelRpm(a.rightWheel), wheelRpm(a.leftWheel)};
            float wheels[2];
            TorqueSplit(both, pair, 2, a.torque, wheels);
            // The share of a wheel off the ground is dropped, not handed to the other wheel.
            a.rightWheel.torque = grounded(a.rightWheel) ? wheels[0] : 0.0f;
            a.leftWheel.torque = grounded(a.leftWheel) ? wheels[1] : 0.0f;
            debTorque += a.torque;
        }
    }

    // Traction control: a spinning wheel gets no drive this step.
    for (AxleInfo& a : axleInfos) {
        // Must come after the split and before the colliders are written; the torque cut here is
        // not shared out again. Unpowered wheels are tested too, so they also count towards
        // wheelSlip.
        if (DetectWheelSlip(a.leftWheel, speed)) a.leftWheel.torque = 0;
        if (DetectWheelSlip(a.rightWheel, speed)) a.rightWheel.torque = 0;
    }
    wheelSlip = false;
    for (const AxleInfo& a : axleInfos)
        wheelSlip = wheelSlip || a.leftWheel.slip || a.rightWheel.slip;

    for (AxleInfo& a : axleInfos) {
        if (a.steering)
            for (WheelInfo* w : {&a.leftWheel, &a.rightWheel})
                if (w->collider) w->collider->steerAngle = steerAngle * a.steerCoeff;
        if (!a.motor) {
            a.torque = 0;
            // Zero is written every step, so an axle whose motor flag is switched off does not go
            // on driving with its last torque.
            setWheel(a.leftWheel, 0);
            setWheel(a.rightWheel, 0);
        } else {
            setWheel(a.leftWheel, a.leftWheel.torque);
            setWheel(a.rightWheel, a.rightWheel.torque);
        }
        // Pushing against the direction of travel brakes.
        if (std::fabs(inputs.yAxis) > 0.2f && inputs.direction != float(direction) &&
            speed > 0.2f) {
            // The test does not depend on the axle, so the first pass already sets this and all
            // axles brake in the same step.
            brake = true;
            brakeTorque = maxBrakeTorque;
        }
        if (!brake) {
            // Releasing the brake has to be written out, or the collider would keep the torque of
            // the last braking step.
            for (WheelInfo* w : {&a.leftWheel, &a.rightWheel})
                if (w->collider) w->collider->brakeTorque = 0;
        } else {
            a.leftWheel.brakeTorque =
                wheelBrakeTorque(abs, speed, wheelRpm(a.leftWheel), true, brakeTorque);
            a.rightWheel.brakeTorque =
                wheelBrakeTorque(abs, speed, wheelRpm(a.rightWheel), false, brakeTorque);
            for (WheelInfo* w : {&a.leftWheel, &a.rightWheel})
                if (w->collider) w->collider->brakeTorque = w->brakeTorque;
        }
    }

    UpdateWheelVisuals(axleInfos);
}

}  // namespace game::drivetrain
