/*
 * Drives the vehicle that the orbit camera is looking at by feeding the input system. Each Update
 * advances a phase machine, which picks throttle and brake for the current phase, and steers
 * towards a lane; axis overrides and the Space key carry the result. The runs end on speed or
 * time, and the two stops also record their braking distance. A change of phase resets the phase
 * clock, and its pedals take effect one frame later.
 */
#include "drivetrain/drivetrain_autoplay.h"

#include <algorithm>
#include <cmath>

#include "drivetrain/camera_default.h"
#include "drivetrain/car_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game::drivetrain {

const char* DrivetrainAutoplay::phaseName(Phase p) {
    switch (p) {
        case Phase::Settle:
            return "settle";
        case Phase::Accelerate:
            return "accelerate";
        case Phase::StopAbs:
            return "stop_abs";
        case Phase::Reaccelerate:
            return "reaccelerate";
        case Phase::StopNoAbs:
            return "stop_no_abs";
        case Phase::Slope:
            return "slope";
        case Phase::Done:
            return "done";
    }
    return "?";
}

void DrivetrainAutoplay::Start() {
    if (engine::GameObject* cam = scene().Find("Main Camera"))
        orbit_ = cam->GetComponent<CameraDefault>();
    // Replaces the laneX default with the line the vehicle stands on, provided the camera already
    // has its target.
    if (CarController* c = car()) laneX = c->transform().position().x;
}

// Looked up afresh on each call, so a change of camera target is followed. The target may be a
// child of the vehicle, hence the search through its parents.
CarController* DrivetrainAutoplay::car() {
    if (!orbit_ || !orbit_->TargetLookAt) return nullptr;
    return orbit_->TargetLookAt->gameObject().GetComponentInParent<CarController>();
}

void DrivetrainAutoplay::OnDisable() {
    // Overrides outlive this component, so they are cleared here or the player would not get the
    // axes back.
    engine::Input& in = engine().input();
    in.clearAxisOverride("Horizontal");
    in.clearAxisOverride("Vertical");
    // Leave no key of the programme held down.
    in.setKey(engine::Key::Space, false);
    in.setKey(engine::Key::E, false);
}

void DrivetrainAutoplay::enter(Phase p) {
    phase_ = p;
    inPhase_ = 0;
    std::string line = std::string("autoplay: ") + phaseName(p);
    if (CarController* c = car()) {
        const engine::Vec3 at = c->transform().position();
        line += " at z " + std::to_string(int(at.z)) + " m, " + std::to_string(c->speed) + " m/s";
    }
    engine::logInfo("drivetrain", line);
}

void DrivetrainAutoplay::tapE() {
    engine().input().setKey(engine::Key::E, true);
    // The next Update lets the key go, so the press lasts about one frame.
    releaseE_ = true;
}

float DrivetrainAutoplay::steerToLane(const CarController& c) const {
    // Aim at a point on the lane 15 m ahead.
    const engine::Vec3 p = c.transform().position();
    const engine::Vec3 f = c.transform().forward();
    const float aimX = laneX - p.x, aimZ = 15.0f;
    // The bearing of the aim point less the vehicle's own heading; 20 degrees of error gives full
    // steering. Facing +Z with the lane 2 m towards +x, the error is 7.6 degrees and the result
    // 0.38.
    const float err = std::atan2(aimX, aimZ) - std::atan2(f.x, f.z);
    return std::clamp(glm::degrees(err) / 20.0f, -1.0f, 1.0f);
}

void DrivetrainAutoplay::Update() {
    engine::Input& in = engine().input();
    // Done before the check for a vehicle, so the key is released even if the target has gone.
    if (releaseE_) {
        in.setKey(engine::Key::E, false);
        releaseE_ = false;
    }
    const float dt = time().deltaTime;
    inPhase_ += dt;
    CarController* c = car();
    if (!c) return;
    float throttle = 0;
    bool braking = false;
    const float steer = steerToLane(*c);
    const auto startBrake = [&](Phase p) {
        brakeStart_ = c->transform().position();
        enter(p);
    };
    const auto stopped = [&](float& distance) {
        const engine::Vec3 d = c->transform().position() - brakeStart_;
        // Measured in the ground plane; height does not count.
        distance = std::sqrt(d.x * d.x + d.z * d.z);
    };

    switch (phase_) {
        case Phase::Settle:
            if (inPhase_ >= settleSeconds) enter(Phase::Accelerate);
            break;
        case Phase::Accelerate:
            throttle = 1;
            // With the defaults the run ends at 15 m/s in gear index 5 or above, at 20 m/s in any
            // gear, or after 30 s.
            if ((c->transmission.gear >= topGear && c->speed >= runSpeed * 0.75f) ||
                c->speed >= runSpeed || inPhase_ > runSeconds)
                startBrake(Phase::StopAbs);
            break;
        case Phase::StopAbs:
            braking = true;
            // The first half second never counts as stopped, so a run that timed out at a crawl
            // still gets some braking. The time limit ends a stop that never falls below
            // stopSpeed.
            if ((c->speed < stopSpeed && inPhase_ > 0.5f) || inPhase_ > stopSeconds) {
                stopped(stopDistanceAbs);
                tapE();  // anti-lock off for the next stop
                enter(Phase::Reaccelerate);
            }
            break;
        case Phase::Reaccelerate:
            throttle = 1;
            if (c->speed >= secondRunSpeed || inPhase_ > runSeconds) startBrake(Phase::StopNoAbs);
            break;
        case Phase::StopNoAbs:
            braking = true;
            if ((c->speed < stopSpeed && inPhase_ > 0.5f) || inPhase_ > stopSeconds) {
                stopped(stopDistanceNoAbs);
                tapE();  // anti-lock back on
                enter(Phase::Slope);
            }
            break;
        case Phase::Slope:
            throttle = 1;
            if (inPhase_ > slopeSeconds || c->transform().position().z > slopeTopZ)
                enter(Phase::Done);
            break;
        case Phase::Done:
            // A clock of its own, started only in this phase; the pedals are already released
            // while it runs.
            doneFor_ += dt;
            if (doneFor_ >= quitDelay) engine().requestQuit();
            break;
    }
    in.setAxisOverride("Vertical", throttle);
    in.setAxisOverride("Horizontal", phase_ == Phase::Done ? 0.0f : steer);
    // Written only when the state changes, so a held brake is one long press.
    if (braking != in.GetKey(engine::Key::Space)) in.setKey(engine::Key::Space, braking);
}

}  // namespace game::drivetrain
