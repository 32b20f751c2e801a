/*
 * Points the player to the next objective. Update takes the bus from the drive controls and lets
 * choose settle the kind, target and name; from these it works out the distance and bearing that
 * drive the panel, arrow, text and beacon. The search through the stop roll is spread over frames
 * by a countdown, while distance and bearing are worked out anew in each frame that has a bus and
 * an objective.
 */
#include "level/route_guide.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "level/final_position_script.h"
#include "level/parking_position_script.h"
#include "level/stop_roll.h"
#include "rules/drive_controls.h"
#include "vehicle/vehicle_controller.h"

namespace game {

namespace {

bool waiting(engine::Component* stop) {
    if (!stop || stop->isDestroyed() || !stop->isActiveAndEnabled()) return false;
    if (auto* p = dynamic_cast<ParkingPositionScript*>(stop)) return !p->released();
    if (auto* f = dynamic_cast<FinalPositionScript*>(stop)) return !f->released();
    return false;
}

float groundDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void RouteGuide::choose(const engine::Vec3& busPos) {
    // The stop chosen is kept while it waits, and with none (the finish, or nothing yet) the
    // stops are looked through again only now and then.
    const bool stillWaiting = waiting(stop_);
    // The countdown runs while the chosen stop waits or none is chosen; a stop that has just been
    // released skips it and is replaced at once. With searchEveryFrames at 15, fifteen calls
    // return here and the sixteenth searches, which may also switch to a stop that is now nearer.
    if ((stillWaiting || !stop_) && search_-- > 0) return;
    search_ = searchEveryFrames;
    // Intermediate stops come before any final stop; of several waiting, the nearest.
    const StopRoll& roll = scene().service<StopRoll>();
    engine::Component* best = nullptr;
    float bestD = 1e30f;
    auto consider = [&](auto* stop) {
        if (!stop || stop->isDestroyed() || stop->released()) return;
        const engine::GameObject& object = stop->gameObject();
        if (object.isDestroyed() || !object.activeInHierarchy()) return;
        const float d = groundDistance(stop->transform().position(), busPos);
        // At equal distances the stop that woke first wins.
        if (d < bestD) best = stop, bestD = d;
    };
    for (const auto& p : roll.stops) consider(p.get());
    if (!best)
        for (const auto& f : roll.finalStops) consider(f.get());
    stop_ = best;
    if (best) {
        kind_ = dynamic_cast<ParkingPositionScript*>(best) ? Kind::Stop : Kind::FinalStop;
        target_ = best->transform().position();
        name_ = best->gameObject().name();
    } else if (finish && finish->activeInHierarchy()) {
        kind_ = Kind::Finish;
        target_ = finish->transform().position();
        name_ = finish->name();
    } else {
        kind_ = Kind::None;
        name_.clear();
    }
}

void RouteGuide::Update() {
    engine::VehicleController* bus = controls ? controls->target : nullptr;
    // Without a bus, the panel, arrow and beacon stay as they were last set.
    if (!bus) return;
    const engine::Transform& t = bus->transform();
    const engine::Vec3 pos = t.position();
    choose(pos);
    const bool shown = kind_ != Kind::None;
    if (panel && panel->activeSelf() != shown) panel->SetActive(shown);
    if (!shown) {
        if (beacon && beacon->activeSelf()) beacon->SetActive(false);
        return;
    }

    distanceM_ = groundDistance(target_, pos);
    const bool beaconShown = distanceM_ > kBeaconHiddenWithinM;
    if (beacon && beacon->activeSelf() != beaconShown) beacon->SetActive(beaconShown);
    const glm::vec2 ahead(t.forward().x, t.forward().z), to(target_.x - pos.x, target_.z - pos.z);
    // With the bus right on the target, or facing straight up or down, there is no angle to take,
    // so the last bearing stays.
    if (glm::length(ahead) > 1e-4f && glm::length(to) > 1e-4f) {
        // Positive to the right: +X is right of a bus facing +Z.
        const float cross = ahead.y * to.x - ahead.x * to.y;
        // For a bus facing +Z with the target 10 m ahead and 10 m to the right, cross and dot are
        // both 10, which gives 45 degrees.
        bearingDeg_ = glm::degrees(std::atan2(cross, glm::dot(ahead, to)));
    }
    // The canvas turns a picture clockwise for a positive angle about z.
    if (arrow)
        arrow->setLocalRotation(glm::angleAxis(glm::radians(bearingDeg_), engine::Vec3(0, 0, 1)));
    const int metres = int(std::lround(distanceM_));
    // The string is rebuilt when the whole metre changes; shownMetres_ starts at -1, so the first
    // distance is written in any case.
    if (distanceText && metres != shownMetres_) {
        distanceText->text = std::to_string(metres) + " m";
        shownMetres_ = metres;
    }
    if (beacon) beacon->transform().setPosition(target_);
}

}  // namespace game
