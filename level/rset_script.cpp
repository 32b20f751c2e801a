/*
 * Carries out a requested reset in two halves. Update sees the video flag in the run state, picks
 * the checkpoint or spawn pose, has clearPose adjust it, then moves the bus there, hides its body
 * and holds it still. Half a second later isk shows the body, gives it back to physics and ends
 * the request. The dialog's yes raises the same flag, so both kinds of reset take this path, and
 * announced_ keeps one request from running twice.
 */
#include "level/rset_script.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "level/zone_helpers.h"
#include "rules/drive_controls.h"
#include "rules/level_controls.h"
#include "rules/run_state.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"

namespace game {

namespace {
constexpr float kShowAgainAfterS = 0.5f;
constexpr float kHalfWidthM = 1.4f, kHalfLengthM = 5.5f;  ///< footprint probed under a bus
constexpr float kMaxStepM = 1.0f;  ///< higher ground under one corner than another: not clear
constexpr int kBackTries = 12;
}  // namespace

void RsetScript::Describe(engine::TypeInfo& t) {
    t.op("isk", &RsetScript::isk).op("no", &RsetScript::no).op("yes", &RsetScript::yes);
}

// Several buses may carry this script while the request flag is shared, so just the bus that the
// drive controls point at may answer it.
bool RsetScript::controlsThisBus() const {
    auto* input = scene().FindObjectOfType<DriveControls>();
    auto* own = gameObject().GetComponent<engine::VehicleController>();
    return input && own && input->target == own;
}

bool RsetScript::poseIsClear(const engine::Vec3& p, const engine::Quat& q, float& top) const {
    auto* physics = scene().findService<engine::PhysicsWorld>();
    // Set before the first return, so the caller has a usable height even when no ray hits.
    top = p.y;
    if (!physics) return true;
    const auto* body = gameObject().GetComponent<engine::RigidBody>();
    const engine::Vec3 right = q * engine::Vec3(1, 0, 0), fwd = q * engine::Vec3(0, 0, 1);
    float low = 1e30f, high = -1e30f;
    for (float sx : {-1.0f, 0.0f, 1.0f})
        for (float sz : {-1.0f, 0.0f, 1.0f}) {
            const engine::Vec3 probe = p + right * (sx * kHalfWidthM) + fwd * (sz * kHalfLengthM);
            engine::RaycastHit hit;
            // Each ray runs from 30 m above the pose to 50 m below it, and a miss is left out of
            // the comparison. If eight rays find 0 m and the ninth finds a rock at 2.5 m, the
            // spread is 2.5 and the pose is refused.
            if (!physics->raycast(probe + engine::Vec3(0, 30, 0), {0, -1, 0}, 80.0f, hit, body))
                continue;
            low = std::min(low, hit.point.y);
            high = std::max(high, hit.point.y);
        }
    if (high < low) return true;  // nothing under it at all: leave the height as it is
    top = high;
    return high - low <= kMaxStepM;
}

void RsetScript::clearPose(engine::Vec3& position, engine::Quat& rotation) const {
    float top = position.y;
    // The pose test stands first because it also fills top, which the height below needs even when
    // the route is too short to back along.
    if (poseIsClear(position, rotation, top) || route.size() < 2) {
        position.y = top + clearanceM;
        return;
    }
    // Back along the route from the point nearest the recorded pose, facing the way it runs.
    size_t seg = 0;
    float best = 1e30f;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const engine::Vec3 a = route[i], b = route[i + 1];
        const engine::Vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float f = len2 > 1e-6f ? std::clamp(glm::dot(position - a, ab) / len2, 0.f, 1.f) : 0;
        const float d = glm::length(a + ab * f - position);
        if (d < best) best = d, seg = i;
    }
    engine::Vec3 at = route[seg + 1];
    size_t i = seg;
    // Each try overwrites top, so the height found at the recorded pose is kept here for the case
    // where no try succeeds.
    float fallbackTop = top;
    for (int tryNo = 0; tryNo < kBackTries; ++tryNo) {
        float left = backStepM;
        while (left > 0) {
            const engine::Vec3 prev = route[i];
            const float d = glm::length(at - prev);
            // A step can span several segments: with 4 m to go and 1.5 m left to route[i], it uses
            // up 1.5 m, then goes 2.5 m along the segment before. At the route's first point it
            // stops short.
            if (d >= left) {
                at += (prev - at) * (left / std::max(d, 1e-6f));
                left = 0;
            } else {
                left -= d;
                at = prev;
                if (i == 0) break;
                --i;
            }
        }
        engine::Vec3 dir = route[std::min(i + 1, route.size() - 1)] - route[i];
        dir.y = 0;
        const engine::Quat q =
            glm::length(dir) > 1e-3f
                ? engine::quatFromEulerDeg({0, glm::degrees(std::atan2(dir.x, dir.z)), 0})
                : rotation;
        if (poseIsClear(at, q, top)) {
            position = {at.x, top + clearanceM, at.z};
            rotation = q;
            return;
        }
        // Standing on the first point, another step would test the same spot again.
        if (i == 0 && glm::length(at - route[0]) < 1e-3f) break;
    }
    // No spot was found: the recorded x, z and rotation stay, and the bus is set above the highest
    // ground met there.
    position.y = fallbackTop + clearanceM;
}

void RsetScript::Update() {
    RunState& rs = runState(engine());
    // The flag stays up until isk has run, so announced_ is what stops the frames in between from
    // moving the bus again.
    if (!rs.video || announced_ || !controlsThisBus()) return;
    setFollowCamera(*this, false);
    engine::Vec3 p = rs.hasCheckpoint ? rs.chkPointP : spawnPosition;
    engine::Quat q = rs.hasCheckpoint ? rs.chkPointR : spawnRotation;
    clearPose(p, q);
    transform().setPositionAndRotation(p, q);
    if (auto* body = gameObject().GetComponent<engine::RigidBody>()) {
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
        // Kinematic until isk, so the bus does not fall during the wait.
        body->setKinematic(true);
    }
    if (Busses) Busses->SetActive(false);
    announced_ = true;
    engine().emit("reset", {{"reason", reason_}});
    Invoke("isk", kShowAgainAfterS);
}

void RsetScript::isk() {
    if (collide) collide->SetActive(true);
    if (Busses) Busses->SetActive(true);
    if (auto* body = gameObject().GetComponent<engine::RigidBody>()) {
        body->setKinematic(false);
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
    }
    setFollowCamera(*this, true);
    if (engine::GameObject* cam = scene().Find("Main Camera"))
        if (auto* rig = cam->GetComponent<engine::VehicleCameraRig>()) rig->ResetFollow();
    // The reset is done: the request ends here.
    if (auto* level = levelController(*this))
        level->btn();
    else
        runState(engine()).video = false;
    // Cleared after the request has been ended above; while the flag was still up, Update would
    // take it for a new reset.
    announced_ = false;
    // Back to the default, so a later reset that does not come from the dialog is not reported as
    // an offer.
    reason_ = "checkpoint";
}

void RsetScript::no() {
    engine().time().timeScale = 1.0f;
    if (collide) collide->SetActive(false);
    if (dia) dia->SetActive(false);
}

void RsetScript::yes() {
    // Nothing moves here: the next Update of the bus being driven picks the flag up.
    runState(engine()).video = true;
    reason_ = "offer";
    engine().time().timeScale = 1.0f;
    if (dia) dia->SetActive(false);
}

}  // namespace game
