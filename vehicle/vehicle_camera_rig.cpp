#include "vehicle/vehicle_camera_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "vehicle/vehicle_view_config.h"

namespace engine {

namespace {

/// Moves `current` the share `t` (0..1) of the way to `target` along the shorter way round.
float lerpAngle(float current, float target, float t) {
    return wrap180(current + wrap180(target - current) * clamp01(t));
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

Quat headingRotation(float headingDeg) {
    return glm::angleAxis(glm::radians(headingDeg), kUp);
}

}  // namespace

void VehicleCameraRig::Describe(TypeInfo& t) {
    t.op("ResetFollow", &VehicleCameraRig::ResetFollow);
}

float VehicleCameraRig::targetHeading() const {
    const Vec3 f = target->forward();
    // A target pointing straight up or down has no heading: keep the one we have.
    if (f.x * f.x + f.z * f.z < 1e-8f) return followHeadingDeg_;
    return glm::degrees(std::atan2(f.x, f.z));
}

void VehicleCameraRig::ResetFollow() {
    followed_ = target;
    lastMode_ = mode;
    if (!target) return;
    followHeadingDeg_ = wrap180(targetHeading());
    followHeight_ = target->position().y + height;
    orbitYaw_ = 0.0f;
    orbitPitch_ = orbitRestVerticalAngle;
    orbitZoom_ = orbitDistance;
    orbitIdle_ = 0.0f;
    clampOrbit();
    resetPending_ = !isActiveAndEnabled();
    if (!resetPending_) place();
}

// A reset asked for while switched off (a level hands over its bus before the rig comes on,
// and moves the bus after that) starts from where the target is when the rig comes on.
void VehicleCameraRig::OnEnable() {
    if (resetPending_) ResetFollow();
}

void VehicleCameraRig::applyViewConfig(const VehicleViewConfig& config, Transform& bus) {
    target = config.lookAtPoint ? config.lookAtPoint : &bus;
    anchors = config.driverViewPoints;
    distance = config.viewDistance;
    height = config.viewHeight;
    rotationDamping = config.viewDamping;
    orbitDistance = config.viewDistance;
    orbitMinDistance = config.viewMinDistance;
    orbitMinVerticalAngle = config.viewMinHeight;
}

void VehicleCameraRig::followVehicle(Transform& bus) {
    if (const auto* config = bus.gameObject().GetComponent<VehicleViewConfig>())
        applyViewConfig(*config, bus);
    else
        target = &bus;
    ResetFollow();
}

void VehicleCameraRig::LateUpdate() {
    if (!target) return;
    if (followed_ != target) ResetFollow();  // a new target: start straight behind it
    if (mode != lastMode_) {
        // The orbit view always opens at rest behind the bus.
        if (mode == Mode::Orbit) {
            orbitYaw_ = 0.0f;
            orbitPitch_ = orbitRestVerticalAngle;
            orbitZoom_ = orbitDistance;
            orbitIdle_ = 0.0f;
            dragIds_.clear();
        }
        lastMode_ = mode;
    }
    const float dt = time().deltaTime;
    // The chase state keeps running in every mode, so the chase view is settled when the
    // camera button comes back to it.
    updateFollowState(dt);
    if (mode == Mode::Orbit) updateOrbitInput(dt);
    clampOrbit();
    place();
    keepFinite();
}

// A camera whose pose or follow state turned NaN or infinite (a non-finite target, a zero
// distance divided by) goes back to its last good pose with one log line, so that the
// renderer never sees it.
void VehicleCameraRig::keepFinite() {
    Transform& t = transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    const bool ok = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                    std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                    std::isfinite(q.w) && std::isfinite(followHeadingDeg_) &&
                    std::isfinite(followHeight_) && std::isfinite(orbitYaw_) &&
                    std::isfinite(orbitPitch_) && std::isfinite(orbitZoom_);
    if (ok) {
        goodPosition_ = p;
        goodRotation_ = q;
        return;
    }
    t.setPositionAndRotation(goodPosition_, goodRotation_);
    followHeadingDeg_ = std::isfinite(followHeadingDeg_) ? followHeadingDeg_ : 0.0f;
    followHeight_ = std::isfinite(followHeight_) ? followHeight_ : goodPosition_.y;
    orbitYaw_ = 0.0f;
    orbitPitch_ = orbitRestVerticalAngle;
    orbitZoom_ = orbitDistance;
    if (!reportedNonFinite_)
        logWarn("camera", "\"" + gameObject().name() +
                              "\" went non-finite; put back at its last good pose (said once)");
    reportedNonFinite_ = true;
}

void VehicleCameraRig::updateFollowState(float dt) {
    followHeadingDeg_ = lerpAngle(followHeadingDeg_, targetHeading(), rotationDamping * dt);
    followHeight_ = lerp(followHeight_, target->position().y + height, heightDamping * dt);
}

void VehicleCameraRig::updateOrbitInput(float dt) {
    const Input& in = engine().input();
    const std::vector<Pointer>& pointers = in.pointers();
    auto find = [&](int id) -> const Pointer* {
        for (const Pointer& p : pointers)
            if (p.id == id) return &p;
        return nullptr;
    };
    // Forget pointers that are gone; take up new presses the UI lets through.
    std::erase_if(dragIds_, [&](int id) { return find(id) == nullptr; });
    for (const Pointer& p : pointers) {
        if (!p.down || std::find(dragIds_.begin(), dragIds_.end(), p.id) != dragIds_.end())
            continue;
        if (!acceptPointer || acceptPointer(p)) dragIds_.push_back(p.id);
    }

    bool touched = !dragIds_.empty();
    if (dragIds_.size() == 1) {
        const Vec2 d = find(dragIds_[0])->delta;
        orbitYaw_ = wrap180(orbitYaw_ + d.x * orbitDragDegPerPixel);
        orbitPitch_ += d.y * orbitDragDegPerPixel;
    } else if (dragIds_.size() >= 2) {
        // Two fingers pinch: spreading them moves the camera closer.
        const Pointer& a = *find(dragIds_[0]);
        const Pointer& b = *find(dragIds_[1]);
        const float before = glm::length((a.position - a.delta) - (b.position - b.delta));
        const float now = glm::length(a.position - b.position);
        if (before > 1.0f && now > 1.0f) orbitZoom_ *= before / now;
    }
    const float scroll = in.GetAxis("Mouse ScrollWheel");
    if (scroll != 0.0f) {
        orbitZoom_ -= scroll * orbitScrollZoom;
        touched = true;
    }
    std::erase_if(dragIds_, [&](int id) { return !find(id)->held; });

    if (touched) {
        orbitIdle_ = 0.0f;
        return;
    }
    orbitIdle_ += dt;
    if (orbitIdle_ < orbitEaseBackDelay) return;
    const float t = orbitEaseBackRate * dt;
    orbitYaw_ = lerpAngle(orbitYaw_, 0.0f, t);
    orbitPitch_ = lerp(orbitPitch_, orbitRestVerticalAngle, t);
    orbitZoom_ = lerp(orbitZoom_, orbitDistance, t);
}

void VehicleCameraRig::clampOrbit() {
    orbitPitch_ = std::clamp(orbitPitch_, orbitMinVerticalAngle,
                             std::max(orbitMinVerticalAngle, orbitMaxVerticalAngle));
    const float minD = std::max(0.1f, orbitMinDistance);
    orbitZoom_ = std::clamp(orbitZoom_, minD, std::max(minD, orbitMaxDistance));
}

void VehicleCameraRig::place() {
    switch (mode) {
        case Mode::FixedView1:
        case Mode::FixedView2:
        case Mode::FixedView3:
            if (Transform* anchor = anchors[size_t(mode)]) {
                transform().setPositionAndRotation(anchor->position(), anchor->rotation());
                return;
            }
            placeChase();
            return;
        case Mode::SmoothFollow:
            placeChase();
            return;
        case Mode::Orbit:
            placeOrbit();
            return;
    }
}

void VehicleCameraRig::placeChase() {
    const Vec3 t = target->position();
    Vec3 p = t - headingRotation(followHeadingDeg_) * kForward * distance;
    p.y = followHeight_;
    p = clampAboveGround(p);
    transform().setPosition(p);
    transform().lookAt(t + kUp * (height * lookAtHeightRatio));
}

void VehicleCameraRig::placeOrbit() {
    const Vec3 centre = target->position() + kUp * orbitCentreHeight;
    // Positive pitch turns the view direction down, so the camera stands above the centre.
    const Quat look = headingRotation(followHeadingDeg_ + orbitYaw_) *
                      glm::angleAxis(glm::radians(orbitPitch_), kRight);
    const Vec3 p = clampAboveGround(centre - look * kForward * orbitZoom_);
    transform().setPosition(p);
    transform().lookAt(centre);
}

Vec3 VehicleCameraRig::clampAboveGround(Vec3 p) const {
    if (!groundHeight) return p;
    if (const std::optional<float> ground = groundHeight(p))
        p.y = std::max(p.y, *ground + groundMargin);
    return p;
}

}  // namespace engine
