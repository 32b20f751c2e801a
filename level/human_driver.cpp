#include "level/human_driver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "level/route_guide.h"
#include "rules/drive_controls.h"
#include "rules/game_constants.h"
#include "rules/level_controls.h"
#include "rules/run_state.h"
#include "vehicle/vehicle_controller.h"

namespace game {

namespace {

using engine::Key;
using glm::vec2;

constexpr float kTraceStepM = 2.5f;  ///< how far apart the eye's marks along the road lie
constexpr int kTraceSteps = 18;      ///< 45 m of road followed ahead
constexpr float kScanHalfM = 6.0f;   ///< looked across the road either side of a mark
constexpr float kScanStepM = 0.5f;
constexpr float kComfortBrake = 1.4f;  ///< m/s^2 it slows at for what it sees coming

vec2 flat(const engine::Vec3& v) {
    return {v.x, v.z};
}

// Degrees from `ahead` to `to`, + to the right (+X is right of a bus facing +Z).
float angleTo(vec2 ahead, vec2 to) {
    if (glm::length(ahead) < 1e-5f || glm::length(to) < 1e-5f) return 0;
    return glm::degrees(std::atan2(ahead.y * to.x - ahead.x * to.y, glm::dot(ahead, to)));
}

}  // namespace

double HumanDriver::now() const {
    return time().unscaledTime;
}

HumanDriver::Seen HumanDriver::look() {
    Seen s;
    s.at = now();
    s.offerShown = offerDialog && offerDialog->activeInHierarchy();
    const RunState& run = runState(engine());
    s.running = levelRunning(run);
    s.dialog = !run.isGameStarted && scene().FindObjectOfType<LevelObjective>() != nullptr;
    engine::VehicleController* vehicle =
        guide && guide->controls ? guide->controls->target : nullptr;
    if (!vehicle) return s;
    const engine::Transform& t = vehicle->transform();
    s.upright = t.up().y > 0.4f;
    s.speed = vehicle->forwardSpeed();
    if (guide) {
        s.objective = int(guide->kind());
        s.bearingDeg = guide->bearingDeg();
        s.distanceM = guide->distanceM();
    }
    s.gaugeShown = gauge && gauge->activeInHierarchy();
    s.doorButtonShown = doorButton && doorButton->activeInHierarchy();

    vec2 fwd = flat(t.forward());
    if (glm::length(fwd) < 1e-4f) return s;
    fwd = glm::normalize(fwd);
    const float heading = glm::degrees(std::atan2(fwd.x, fwd.y));
    if (haveHeading_ && time().deltaTime > 0) {
        float turn = heading - lastHeadingDeg_;
        while (turn > 180) turn -= 360;
        while (turn < -180) turn += 360;
        s.yawRateDegS = turn / time().deltaTime;
    }
    lastHeadingDeg_ = heading;
    haveHeading_ = true;
    if (!onRoad) return s;

    // The road ahead as seen: from the bus, marks every few metres along whatever road surface
    // lies ahead, each in the middle of the road across the line of sight.
    const auto& isRoad = onRoad;
    // The middle of the stretch of road crossing the line through `p` across `dir`, nearest to
    // `p`; false when none lies within the scan.
    auto middleAcross = [&](vec2 p, vec2 dir, float half, vec2& out) {
        const vec2 right{dir.y, -dir.x};
        float nearest = 1e9f;
        for (float o = 0; o <= half; o += kScanStepM) {
            if (isRoad(p + right * o)) {
                nearest = o;
                break;
            }
            if (isRoad(p - right * o)) {
                nearest = -o;
                break;
            }
        }
        if (nearest > half) return false;
        float lo = nearest, hi = nearest;
        while (hi - nearest < 14.0f && isRoad(p + right * (hi + kScanStepM))) hi += kScanStepM;
        while (nearest - lo < 14.0f && isRoad(p + right * (lo - kScanStepM))) lo -= kScanStepM;
        out = p + right * (0.5f * (lo + hi));
        return true;
    };

    const vec2 pos = flat(t.position());
    vec2 start;
    if (!middleAcross(pos, fwd, 10.0f, start)) {
        // Off the road: the nearest road in sight in front, whichever way.
        for (float d = 6; d <= 40 && !s.roadSeen; d += 6)
            for (float a = 0; a <= 90 && !s.roadSeen; a += 10)
                for (float side : {1.0f, -1.0f}) {
                    const float r = glm::radians(a * side);
                    const vec2 dir{fwd.x * std::cos(r) + fwd.y * std::sin(r),
                                   -fwd.x * std::sin(r) + fwd.y * std::cos(r)};
                    if (isRoad(pos + dir * d)) {
                        s.roadSeen = true;
                        s.roadAimDeg = angleTo(fwd, dir);
                        s.roadOffsetM = 99;
                        s.bendSpeed = 3.0f;
                        break;
                    }
                }
        return s;
    }
    {
        const vec2 right{fwd.y, -fwd.x};
        s.roadOffsetM = glm::dot(pos - start, right);
    }
    std::vector<vec2> marks{start};
    vec2 dir = fwd;
    for (int i = 0; i < kTraceSteps; ++i) {
        vec2 next;
        if (!middleAcross(marks.back() + dir * kTraceStepM, dir, kScanHalfM, next)) break;
        const vec2 step = next - marks.back();
        if (glm::length(step) < 0.5f) break;
        dir = glm::normalize(dir + glm::normalize(step));
        marks.push_back(next);
    }
    s.roadSeen = marks.size() >= 3;
    if (!s.roadSeen) return s;

    // Aim at the road's middle a little way on, further the faster it goes.
    const float lookAhead = std::clamp(8.0f + 1.4f * std::fabs(s.speed), 12.0f, 30.0f);
    vec2 aim = marks.back();
    float along = 0;
    for (size_t i = 1; i < marks.size(); ++i) {
        const float seg = glm::length(marks[i] - marks[i - 1]);
        if (along + seg >= lookAhead) {
            aim = marks[i - 1] + (marks[i] - marks[i - 1]) * ((lookAhead - along) / seg);
            break;
        }
        along += seg;
    }
    s.roadAimDeg = angleTo(fwd, aim - pos);

    // How sharp the bends ahead are, each judged over a few marks, and how soon they come.
    // Rain or snow on the screen: slower, and gentler in the bends.
    const float care = weatherCare();
    const float cruise = cruiseSpeed * care, grip = lateralAccel * care * care;
    s.bendSpeed = cruise;
    along = 0;
    for (size_t i = 0; i + 6 < marks.size(); ++i) {
        const vec2 a = marks[i + 3] - marks[i], b = marks[i + 6] - marks[i + 3];
        const float la = glm::length(a), lb = glm::length(b);
        if (la < 1e-3f || lb < 1e-3f) continue;
        const float turn = std::fabs(glm::radians(angleTo(a, b)));
        const float curvature = turn / (0.5f * (la + lb));
        const float v = curvature > 1e-4f ? std::sqrt(grip / curvature) : cruise;
        s.bendSpeed = std::min(s.bendSpeed, std::sqrt(v * v + 2.0f * kComfortBrake * along));
        along += glm::length(marks[i + 1] - marks[i]);
    }
    // A road that ends in sight (a sharp bend the eye loses) asks for care too.
    if (marks.size() < size_t(kTraceSteps)) {
        const float left = float(marks.size()) * kTraceStepM;
        s.bendSpeed = std::min(s.bendSpeed, std::sqrt(3.0f * 3.0f + 2.0f * kComfortBrake * left));
    }
    return s;
}

void HumanDriver::hold(Key k, bool on) {
    engine::Input& in = engine().input();
    if (in.GetKey(k) != on) in.setKey(k, on);
}

float HumanDriver::weatherCare() const {
    switch (engine().store().getInt(keys::kWeather, codes::kWeatherSunny)) {
        case codes::kWeatherRain:
            return rainCare;
        case codes::kWeatherSnow:
            return snowCare;
        default:
            return 1.0f;
    }
}

bool HumanDriver::tap(Key k) {
    if (tapped_ != Key::Unknown) return false;  // one finger for taps: the last one is down
    engine().input().setKey(k, true);
    tapped_ = k;
    lastTapAt_ = now();
    return true;
}

void HumanDriver::act(const Seen& s) {
    const double now = this->now();
    if (stage_ == 0) {
        if (s.dialog && now - lastTapAt_ > 1.0) tap(Key::Space);
        if (s.running) stage_ = 1, stageAt_ = now;
        return;
    }
    if (stage_ == 1) {
        if (now - stageAt_ > 0.5 && tap(Key::E)) stage_ = 2, stageAt_ = now;
        return;
    }
    if (stage_ == 2) {
        if (now - stageAt_ > 0.8 && tap(Key::F)) stage_ = 3, stageAt_ = now;
        return;
    }
    if (s.offerShown) {
        // Asked whether to go back: no, it drives on from here.
        for (Key k : {Key::W, Key::S, Key::A, Key::D}) hold(k, false);
        if (now - lastTapAt_ > 1.0) tap(Key::Return);
        return;
    }
    if (!s.running) {
        for (Key k : {Key::W, Key::S, Key::A, Key::D}) hold(k, false);
        return;
    }
    const float dt = time().deltaTime;

    // On its side or roof: the reset key.
    lyingFor_ = s.upright ? 0.0f : lyingFor_ + dt;
    if (lyingFor_ > 2.0f) {
        lyingFor_ = 0;
        for (Key k : {Key::W, Key::S, Key::A, Key::D}) hold(k, false);
        tap(Key::Backspace);
        return;
    }

    const auto kind = RouteGuide::Kind(s.objective);
    const bool toStop = kind == RouteGuide::Kind::Stop || kind == RouteGuide::Kind::FinalStop;
    if (s.doorButtonShown) {
        // Parked: doors open, then wait for everybody.
        for (Key k : {Key::W, Key::S, Key::A, Key::D}) hold(k, false);
        if (now - lastTapAt_ > 1.5) tap(Key::G);
        return;
    }
    engine::Input& in = engine().input();
    if (toStop && s.gaugeShown) {
        // In the bay: stand still until the gauge fills.
        hold(Key::W, false);
        hold(Key::A, false);
        hold(Key::D, false);
        if (!in.GetKey(Key::S)) hold(Key::S, true), pedalLiftedAt_ = now;
        stuckFor_ = 0;
        return;
    }

    // Where to steer.
    float aim = s.roadSeen ? s.roadAimDeg : s.bearingDeg;
    float target = s.roadSeen ? std::min(cruiseSpeed * weatherCare(), s.bendSpeed) : 3.0f;
    if (toStop && s.distanceM < approachM) {
        // Leave the road's middle for the bay the arrow points at.
        const float w = std::clamp(1.0f - (s.distanceM - 12.0f) / (approachM - 12.0f), 0.0f, 1.0f);
        const float bay = std::clamp(s.bearingDeg, -60.0f, 60.0f);
        aim = aim * (1.0f - w) + bay * w;
        target = std::min(
            target, std::max(2.0f, std::sqrt(2.0f * 0.7f * std::max(0.0f, s.distanceM - 5.0f))));
    }
    if (std::fabs(aim) > 25.0f) target = std::min(target, 4.0f);

    if (backingOff_ > 0) {
        // Reversing clear of whatever held it, the front swung towards the way on.
        backingOff_ -= dt;
        hold(Key::S, false);
        if (now - pedalLiftedAt_ > 0.15) hold(Key::W, true);
        hold(Key::D, aim < -5.0f);
        hold(Key::A, aim > 5.0f);
        if (backingOff_ <= 0) {
            hold(Key::W, false);
            tap(Key::F);
        }
        return;
    }

    // What the view will have turned by the time the keys act: steer in taps, longer the
    // further off the aim is, one every steerPeriodS.
    const float err = aim - s.yawRateDegS * anticipateS;
    if (now >= steerUntil_ + steerGapS()) {
        // Faster, the same tap turns the bus more: shorter taps.
        const float gentle =
            std::clamp(gentleSpeed / std::max(0.1f, std::fabs(s.speed)), 0.25f, 1.0f);
        const float share =
            std::clamp((std::fabs(err) - steerDeadbandDeg) / steerFullDeg * gentle, 0.0f, 1.0f);
        steerSide_ = share > 0 ? (err > 0 ? 1 : -1) : 0;
        steerFrom_ = now;
        steerUntil_ = now + double(share * steerPeriodS);
    }
    const bool steering = now < steerUntil_;
    hold(Key::D, steering && steerSide_ > 0);
    hold(Key::A, steering && steerSide_ < 0);

    // Pedals: never both at once, and a moment between lifting one and pressing the other.
    const bool accel = in.GetKey(Key::W), brake = in.GetKey(Key::S);
    auto press = [&](Key k) {
        const Key other = k == Key::W ? Key::S : Key::W;
        if (in.GetKey(other)) {
            hold(other, false);
            pedalLiftedAt_ = now;
        }
        if (!in.GetKey(k) && now - pedalLiftedAt_ > 0.15) hold(k, true);
    };
    if (s.speed < target - 0.4f) {
        press(Key::W);
    } else if (s.speed > target + 2.0f || (brake && s.speed > target + 0.5f)) {
        press(Key::S);
    } else {
        if (accel && s.speed > target) hold(Key::W, false), pedalLiftedAt_ = now;
        if (brake) hold(Key::S, false), pedalLiftedAt_ = now;
    }

    // The speedometer stays at a crawl with the accelerator down: caught against something,
    // or bogged down.
    stuckFor_ = (in.GetKey(Key::W) && std::fabs(s.speed) < stuckBelowSpeed) ? stuckFor_ + dt : 0.0f;
    if (stuckFor_ > 3.0f) {
        stuckFor_ = 0;
        backingOff_ = 2.5f;
        hold(Key::W, false);
        tap(Key::R);
    }
}

void HumanDriver::Update() {
    // A tapped key goes up again the frame after it went down.
    if (tapped_ != Key::Unknown) {
        engine().input().setKey(tapped_, false);
        tapped_ = Key::Unknown;
    }
    seen_.push_back(look());
    const double now = this->now();
    // Act on the newest sight that is at least a reaction time old.
    while (seen_.size() > 1 && seen_[1].at <= now - reactionS) seen_.pop_front();
    if (seen_.front().at <= now - reactionS) act(seen_.front());
}

}  // namespace game
