/*
 * Measures the target's movement between frames, smooths it into a velocity and eases the camera
 * towards a pose behind that direction. Current heading and height are read back from the camera's
 * transform, so easing continues from wherever it stands. Setting `reset` restarts the velocity
 * state, not the camera's pose.
 */
#include "world/cam_smooth_follow.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "rules/game_constants.h"

namespace game {

using engine::Vec3;

namespace {

float headingOf(const engine::Transform& t) {
    const Vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

void CamSmoothFollow::Start() {
    const int bus = engine().store().getInt(keys::kSelectedBus, 1);
    // The stored number counts from 1; out of range or an empty slot keeps the present target.
    if (bus >= 1 && bus <= int(targets.size()) && targets[size_t(bus - 1)])
        target = targets[size_t(bus - 1)];
}

void CamSmoothFollow::LateUpdate() {
    if (!target) return;
    const float dt = time().deltaTime;
    // No game time passed: there is no velocity to measure and nothing to approach.
    if (dt <= 0.0f) return;
    const Vec3 p = target->position();
    if (reset) {
        lastPos = p;
        wantedRotationAngle = headingOf(*target);
        // Seeds the smoothing with the nose direction; this frame measures zero velocity, so the
        // heading above stands.
        currentVelocity = target->forward() * 2.0f;
        reset = false;
    }
    Vec3 v = (p - lastPos) / dt;
    v.y = 0;
    if (glm::length(v) > kMinTurnSpeed) {
        currentVelocity += (v - currentVelocity) * engine::clamp01(velocityDamping * dt);
        wantedRotationAngle = glm::degrees(std::atan2(currentVelocity.x, currentVelocity.z));
    }
    lastPos = p;
    if (!followVelocity) wantedRotationAngle = headingOf(*target);

    const float current = headingOf(transform());
    // The inner wrap takes the short way round: from 170 to -170 degrees the gap is 20, not -340.
    const float a = engine::wrap180(current + engine::wrap180(wantedRotationAngle - current) *
                                                  engine::clamp01(rotationDamping * dt));
    const float y = transform().position().y;
    const float h = y + (p.y + height - y) * engine::clamp01(heightDamping * dt);

    const engine::Quat turn = glm::angleAxis(glm::radians(a), engine::kUp);
    Vec3 pos = p - turn * engine::kForward * distance;
    pos.y = h;
    transform().setPosition(pos);

    Vec3 look = p;
    if (auto* rb = target->gameObject().GetComponent<engine::RigidBody>()) {
        const Vec3 s = target->localScale();
        // Cancels the local scale that transformPoint applies again.
        const Vec3 com = rb->centerOfMass() / s;
        look = target->transformPoint(com);
    }
    transform().lookAt(look + engine::kUp * (height * targetHeightRatio));
}

}  // namespace game
