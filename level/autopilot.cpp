#include "level/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "level/final_position_script.h"
#include "level/parking_position_script.h"
#include "level/vehicle_manager.h"
#include "rules/drive_controls.h"
#include "rules/game_constants.h"
#include "rules/level_controls.h"
#include "rules/level_numbers.h"
#include "rules/run_state.h"
#include "vehicle/vehicle_controller.h"

namespace game {

void Autopilot::Start() {
    cumulative_.assign(route.size(), 0.0f);
    for (size_t i = 1; i < route.size(); ++i)
        cumulative_[i] = cumulative_[i - 1] + glm::length(route[i] - route[i - 1]);
}

engine::Vec3 Autopilot::pointAt(float s) const {
    if (route.empty()) return {};
    if (s <= 0) return route.front();
    if (s >= cumulative_.back()) return route.back();
    // The first point past s, walked to from the last answer: the driver asks along the route,
    // a few metres on from where it asked before, hundreds of times a frame.
    size_t i = std::clamp<size_t>(segment_, 1, cumulative_.size() - 1);
    while (cumulative_[i] <= s) ++i;
    while (cumulative_[i - 1] > s) --i;
    segment_ = i;
    const float seg = cumulative_[i] - cumulative_[i - 1];
    const float f = seg > 1e-6f ? (s - cumulative_[i - 1]) / seg : 0.0f;
    return route[i - 1] + (route[i] - route[i - 1]) * f;
}

// The slowest speed any bend or descent within braking distance asks for.
float Autopilot::targetSpeedAhead(float s, float speed) const {
    float target = cruiseSpeed;
    const float horizon = 10.0f + speed * speed / (2.0f * 1.2f);  // gentle-braking distance
    // Counted in whole steps too: a float stepped by a few metres stops growing far out.
    const long long steps = (long long)(std::min(double(horizon), 1e6) / 4.0) + 1;
    float d = 0;
    for (long long k = 0; k < steps && d <= horizon; ++k, d += 4.0f) {
        // Nothing from here on can ask for less: braking room only grows with the distance.
        if (std::sqrt(2.0f * 1.2f * d) >= target) break;
        const engine::Vec3 a = pointAt(s + d), b = pointAt(s + d + 6.0f),
                           c = pointAt(s + d + 12.0f);
        const engine::Vec3 ab = b - a, bc = c - b;
        const float la = glm::length(glm::vec2(ab.x, ab.z)),
                    lb = glm::length(glm::vec2(bc.x, bc.z));
        if (la < 1e-3f || lb < 1e-3f) continue;
        const float cosTurn = std::clamp(
            glm::dot(glm::vec2(ab.x, ab.z), glm::vec2(bc.x, bc.z)) / (la * lb), -1.0f, 1.0f);
        const float curvature = std::acos(cosTurn) / (0.5f * (la + lb));  // 1/m
        float v = curvature > 1e-4f ? std::sqrt(lateralAccel / curvature) : cruiseSpeed;
        const float grade = (c.y - a.y) / std::max(1.0f, la + lb);
        if (grade < -0.06f) v = std::min(v, cruiseSpeed * 0.6f);  // steep descent
        // What we may still be doing here, braking gently from there.
        const float allowed = std::sqrt(v * v + 2.0f * 1.2f * d);
        target = std::min(target, allowed);
    }
    return std::max(target, 3.0f);
}

bool Autopilot::StopTarget::inside() const {
    return intermediate ? intermediate->inParkingArea() : final && final->inParkingArea();
}
bool Autopilot::StopTarget::parked() const {
    return intermediate ? intermediate->parked() : final && final->parked();
}
bool Autopilot::StopTarget::released() const {
    return intermediate ? intermediate->released() : final && final->released();
}

void Autopilot::findStop() {
    if (stop_.stop && !stop_.stop->isDestroyed() && stop_.stop->isActiveAndEnabled() &&
        !stop_.released())
        return;
    if (stop_.stop) {
        ++stopsServed_;
        nextStopSearch_ = 0;
    }
    stop_ = {};
    // Looking through the scene is dear: with no stop waiting, look again only now and then.
    if (nextStopSearch_-- > 0) return;
    nextStopSearch_ = 30;
    StopTarget next;
    // The first stop still to serve, in the order the level lists them (in free drive every
    // stop is waiting at once).
    for (ParkingPositionScript* p : scene().FindObjectsOfType<ParkingPositionScript>())
        if (!p->released()) {
            next.stop = p, next.intermediate = p;
            break;
        }
    if (!next.stop)
        for (FinalPositionScript* f : scene().FindObjectsOfType<FinalPositionScript>())
            if (!f->released()) {
                next.stop = f, next.final = f;
                break;
            }
    if (!next.stop) return;
    // Where the stop lies along the route, searched ahead of the bus.
    const engine::Vec3 c = next.stop->transform().position();
    float best = 1e30f;
    // Metre by metre, counted in whole metres too (a float stepped by 1 stops growing at 2^24).
    const long long metres =
        (long long)std::max(0.0, double(routeLength()) - double(progress_)) + 2;
    float s = progress_;
    for (long long k = 0; k < metres && s <= routeLength(); ++k, s += 1.0f) {
        const engine::Vec3 p = pointAt(s);
        const float d = glm::length(glm::vec2(p.x - c.x, p.z - c.z));
        if (d < best) {
            best = d;
            next.distanceM = s;
            const engine::Vec3 t = pointAt(s + 1.0f) - p;
            const glm::vec2 tan = glm::length(glm::vec2(t.x, t.z)) > 1e-4f
                                      ? glm::normalize(glm::vec2(t.x, t.z))
                                      : glm::vec2(0, 1);
            next.lateralM = (c.x - p.x) * tan.y - (c.z - p.z) * tan.x;
        }
    }
    stop_ = next;
}

void Autopilot::holdStill() {
    if (holding_) return;
    controls->SetBrakeInput(1);
    controls->SetReverseInputup(0);
    holding_ = true;
    braking_ = false;
    racePressed_ = -1;
}

void Autopilot::tapBrake(float brake) {
    if (braking_ && std::fabs(brake - brakePressed_) < 0.1f) return;
    controls->SetBrakeInput(brake);
    controls->SetReverseInputup(0);
    braking_ = true;
    brakePressed_ = brake;
    racePressed_ = -1;
}

void Autopilot::setPedals(float throttle, float brake) {
    if (brake > 0) {
        if (!braking_ || std::fabs(brake - brakePressed_) > 0.05f) {
            controls->SetBrakeInput(brake);
            brakePressed_ = brake;
        }
        braking_ = true;
        racePressed_ = -1;
        return;
    }
    if (braking_) {
        // Lifting the brake pedal leaves the brake on until the accelerator is touched.
        controls->SetReverseInputup(0);
        controls->SetRaceInput(0);
        controls->SetRaceInputup(0);
        braking_ = false;
    }
    if (throttle > 0) {
        if (std::fabs(throttle - racePressed_) > 0.05f) {
            controls->SetRaceInput(throttle);
            racePressed_ = throttle;
        }
    } else if (racePressed_ >= 0) {
        controls->SetRaceInputup(0);
        racePressed_ = -1;
    }
}

void Autopilot::Update() {
    if (!controls || !controls->target || route.size() < 2 || arrived_) return;
    // The objective dialog first: its OK, pressed as a tap would, starts the level.
    if (!runState(engine()).isGameStarted) {
        if (auto* objective = scene().FindObjectOfType<LevelObjective>()) {
            if (!okPressed_) objective->OkButtonClicked();
            okPressed_ = true;
            return;
        }
    }
    if (offerNo && offerNo->gameObject().activeInHierarchy()) {
        offerNo->press();
        return;
    }
    if (!engineStarted_) {
        controls->startEngine();
        controls->DriveButtonClicked();
        engineStarted_ = true;
    }
    engine::VehicleController& bus = *controls->target;
    const engine::Transform& t = bus.transform();
    const engine::Vec3 pos = t.position();
    const float speed = bus.forwardSpeed();

    // Progress: the closest route point near the last known progress, never going back. A
    // point whose squared distance is no smaller than the best one's cannot be nearer, so its
    // root is taken only when it might be.
    float best = progress_, bestD = 1e30f, bestD2 = std::numeric_limits<float>::infinity();
    float s = std::max(0.0f, progress_ - 5.0f);
    for (int k = 0; k <= 91 && s <= progress_ + 40.0f; ++k, s += 0.5f) {
        const engine::Vec3 p = pointAt(s);
        const glm::vec2 off(p.x - pos.x, p.z - pos.z);
        const float d2 = glm::dot(off, off);
        if (!(d2 < bestD2)) continue;
        const float d = std::sqrt(d2);
        if (d < bestD) bestD = d, bestD2 = d2, best = s;
    }
    progress_ = std::max(progress_, best);

    findStop();
    float toStop = stop_.stop ? stop_.distanceM - progress_ : 1e30f;
    if (stop_.stop && toStop < 40.0f) {
        // Close by, measure along the bus itself: it is the bus's middle that must stand on
        // the stop's, or the snap moves it along the slope.
        const engine::Vec3 c = stop_.stop->transform().position() - pos;
        engine::Vec3 ahead = t.forward();
        ahead.y = 0;
        if (glm::length(ahead) > 1e-3f) toStop = glm::dot(glm::normalize(ahead), {c.x, 0, c.z});
    }
    if (stop_.stop && (stop_.parked() || (stop_.inside() && std::fabs(speed) < 0.3f))) {
        // In the bay: stand still until the gauge has parked the bus, open the doors, and wait
        // for the release.
        holdStill();
        if (stop_.intermediate && stop_.parked() && !stop_.intermediate->doorsOpened())
            if (engine::GameObject* b = scene().Find("OpenGateButton"))
                if (auto* button = b->GetComponent<engine::Button>()) button->press();
        return;
    }

    const float lookAhead = std::clamp(4.0f + 0.9f * std::fabs(speed), 6.0f, 22.0f);
    engine::Vec3 aim = pointAt(progress_ + lookAhead);
    if (stop_.stop && toStop < laneShiftM + lookAhead) {
        // Ease over into the stop's bay.
        const float share = std::clamp(1.0f - (toStop - lookAhead) / laneShiftM, 0.0f, 1.0f);
        const engine::Vec3 t = pointAt(progress_ + lookAhead + 1.0f) - aim;
        const glm::vec2 tan = glm::length(glm::vec2(t.x, t.z)) > 1e-4f
                                  ? glm::normalize(glm::vec2(t.x, t.z))
                                  : glm::vec2(0, 1);
        aim += engine::Vec3(tan.y, 0, -tan.x) * (stop_.lateralM * share);
    }
    engine::Vec3 fwd = t.forward();
    fwd.y = 0;
    engine::Vec3 to = aim - pos;
    to.y = 0;
    float steer = 0;
    if (glm::length(fwd) > 1e-3f && glm::length(to) > 1e-3f) {
        fwd = glm::normalize(fwd);
        to = glm::normalize(to);
        const float sinA = fwd.z * to.x - fwd.x * to.z;  // positive: target to the right
        const float angle = std::atan2(sinA, glm::dot(fwd, to));
        // The wheel angle it wants grows with the bearing; the bus narrows its lock with
        // speed, so at speed the same wheel angle takes more of the lock.
        const float wantDeg = glm::degrees(angle) / 32.0f * bus.maxSteerAngleDeg;
        steer = std::clamp(wantDeg / std::max(bus.steerLockDeg(speed), 0.5f), -1.0f, 1.0f);
    }
    if (backingOff_ > 0) {
        // Reversing clear of whatever held the bus, the front swung towards the road.
        backingOff_ -= time().deltaTime;
        steer = -steer;
        if (backingOff_ <= 0) {
            controls->DriveButtonClicked();
            setPedals(0, 0);
        }
    }
    if (engine().store().getInt(keys::kTiltEnabled, 0) == 1) {
        // Tilt steering: lean the device as a player would.
        engine().input().setAcceleration({steer, -std::sqrt(1.0f - steer * steer), 0.0f});
    } else if (wheel && wheel->gameObject().activeInHierarchy())
        wheel->holdAt(steer * wheel->fullLockDeg(), 600.0f, time().deltaTime);
    else
        controls->SetSteerInput(steer);

    float target = targetSpeedAhead(progress_, speed) * (1.0f - 0.5f * std::fabs(steer) * 0.5f);
    if (stop_.stop) {
        // Slow down gently to stand in the middle of the stop area.
        const float left = std::max(0.0f, toStop);
        target = std::min(target, std::max(stopCreepSpeed, std::sqrt(2.0f * stopDecel * left)));
        if (stop_.inside() && toStop < 1.0f) target = 0;
    }
    if (target > 0.5f && holding_) holding_ = false;
    if (backingOff_ > 0) {
        setPedals(0.6f, 0);
        return;
    }
    // Pulling hard without moving: the bus is caught against something.
    stuckFor_ = (racePressed_ > 0.5f && std::fabs(speed) < 0.3f && !holding_)
                    ? stuckFor_ + time().deltaTime
                    : 0.0f;
    if (stuckFor_ > stuckAfterS) {
        stuckFor_ = 0;
        backingOff_ = backOffS;
        setPedals(0, 0);
        controls->ReverseButtonClicked();
        return;
    }
    const float err = target - speed;
    if (err > 0.3f) {
        setPedals(std::clamp(0.35f + err * 0.25f, 0.0f, 1.0f), 0);
    } else if (target == 0) {
        holdStill();
    } else if (stop_.stop && toStop < stopBrakeZoneM && err < -0.5f) {
        tapBrake(std::clamp(-err * 0.3f, 0.15f, 0.8f));
    } else if (err < -1.5f && controls->brakeMeter() < maxBrakeMeter) {
        setPedals(0, std::clamp(-err * 0.15f, 0.15f, 0.6f));
    } else if (err < -1.5f) {
        // Still too fast with the brake meter near full: a brake tapped and held.
        tapBrake(std::clamp(-err * 0.15f, 0.15f, 0.6f));
    } else {
        setPedals(0, 0);
    }

    const float toEnd = glm::length(glm::vec2(route.back().x - pos.x, route.back().z - pos.z));
    if (toEnd < arriveRadius || progress_ >= routeLength() - 1.0f) {
        arrived_ = true;
        setPedals(0, 1);
        auto& store = engine().store();
        engine().emit("route_end", {{"level", playedLevel(store.getInt(keys::kCurrentLevel, 1))},
                                    {"bus", store.getInt(keys::kSelectedBus, 1)}});
    }
}

}  // namespace game
