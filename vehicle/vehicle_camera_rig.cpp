#include "vehicle/vehicle_camera_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "vehicle/camera_framing.h"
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

// A framing scale stands the camera back by the whole scale and raises it by much less (its
// fourth root), so a bus seen from farther off is seen flatter: the way ahead and the sky stay
// in view, and the bus keeps more of the screen than a view from straight up its own angle.
float heightScale(float scale) {
    return std::pow(scale, 0.25f);
}

/// Share the framing scale is raised by over the least that fits the bus at rest.
constexpr float kFramingSpare = 1.06f;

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
    framingSnap_ = true;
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
    target = config.lookAtPoint ? config.lookAtPoint.get() : &bus;
    anchors = config.driverViewPoints;
    distance = config.viewDistance;
    height = config.viewHeight;
    rotationDamping = config.viewDamping;
    restDistance = config.viewDistance;
    restHeight = config.viewHeight;
    orbitDistance = config.viewDistance;
    orbitMinDistance = config.viewMinDistance;
    orbitMinVerticalAngle = config.viewMinHeight;
}

void VehicleCameraRig::followVehicle(Transform& bus) {
    if (const auto* config = bus.gameObject().GetComponent<VehicleViewConfig>())
        applyViewConfig(*config, bus);
    else
        target = &bus;
    if (frameVehicle) {
        std::vector<BoxCollider*> boxes;
        bus.gameObject().GetComponentsInChildren(boxes, true);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const BoxCollider* b : boxes) {
            if (b->isTrigger) continue;
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner = b->center + Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f,
                                                     i & 4 ? 0.5f : -0.5f) *
                                                    b->size;
                const Vec3 p = bus.inverseTransformPoint(b->transform().transformPoint(corner));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        frameBody = lo.x <= hi.x ? &bus : nullptr;
        if (frameBody) {
            frameCentre = (lo + hi) * 0.5f;
            frameHalfSize = (hi - lo) * 0.5f;
        }
    }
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
    // Nobody sees the view in a headless run: its line of sight and framing cost most of a
    // simulated second there, and only the picture depends on them.
    if (engine().headless()) return;
    switch (mode) {
        case Mode::FixedView1:
        case Mode::FixedView2:
        case Mode::FixedView3:
            if (Transform* anchor = anchors[size_t(mode)]) {
                const Vec3 p =
                    clampAboveGround(clearLineOfSight(target->position(), anchor->position()));
                transform().setPositionAndRotation(p, anchor->rotation());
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

void VehicleCameraRig::poseChase(float scale) {
    const Vec3 t = target->position();
    Vec3 p = t - headingRotation(followHeadingDeg_) * kForward * (distance * scale);
    p.y = t.y + (followHeight_ - t.y) * heightScale(scale);
    p = clampAboveGround(clearLineOfSight(t, clampAboveGround(p)));
    transform().setPosition(p);
    transform().lookAt(t + kUp * (height * lookAtHeightRatio));
}

float VehicleCameraRig::wantedFramingScale(bool orbit) const {
    const Vec3 t = target->position();
    // The rest view of each: the chase view straight along its heading at the rest distance
    // and height, the orbit view at its present angles and its rest distance.
    const Vec3 centre = t + kUp * orbitCentreHeight;
    const Quat look = headingRotation(followHeadingDeg_ + orbitYaw_) *
                      glm::angleAxis(glm::radians(orbitPitch_), kRight);
    const Vec3 back = headingRotation(followHeadingDeg_) * kForward;
    const Vec3 aim = orbit ? centre : t + kUp * (restHeight * lookAtHeightRatio);
    auto fits = [&](float scale) {
        const Vec3 eye =
            orbit ? centre - look * kForward * (orbitDistance * scale)
                  : t - back * (restDistance * scale) + kUp * (restHeight * heightScale(scale));
        Quat r = lookRotation(aim - eye);
        return frameBox(eye, r, false, false);
    };
    const float most = std::max(1.0f, maxFramingScale);
    if (fits(1.0f)) return 1.0f;
    if (!fits(most)) return most;
    // The bus shrinks on screen as the camera stands back: halve the interval to 1 %, then
    // keep a little room over, for a bus that pitches and rolls as it drives.
    float lo = 1.0f, hi = most;
    while (hi - lo > 0.01f) {
        const float mid = (lo + hi) * 0.5f;
        (fits(mid) ? hi : lo) = mid;
    }
    return std::min(most, hi * kFramingSpare);
}

void VehicleCameraRig::placeChase() {
    if (!frameBody) {
        poseChase(1.0f);
        return;
    }
    // The scale is fitted at the rest view and then applied to whatever distance and height
    // the zones have set, so the camera still moves in and out with them; the aim then tilts
    // to keep the bus in the free part of the screen.
    updateFramingScale(false);
    poseChase(framingScale_);
    aimAtBox();
}

void VehicleCameraRig::updateFramingScale(bool orbit) {
    const float wanted = wantedFramingScale(orbit);
    // Each view is framed from scratch when the camera button switches to it.
    if (orbit != framedOrbit_) framingSnap_ = true;
    framedOrbit_ = orbit;
    // A new window size (a rotated phone, a resized window) is framed at once.
    const Vec2 screen = engine().input().screenSize();
    if (screen != framedScreen_) framingSnap_ = true;
    framedScreen_ = screen;
    if (framingSnap_)
        framingScale_ = wanted;
    else
        framingScale_ += (wanted - framingScale_) * clamp01(framingRate * time().deltaTime);
    framingSnap_ = false;
}

void VehicleCameraRig::aimAtBox() {
    Quat r = transform().rotation();
    frameBox(transform().position(), r, true, true);
    transform().setRotation(r);
}

bool VehicleCameraRig::frameBox(Vec3 eye, Quat& rotation, bool anyTilt, bool onBottom) const {
    const Camera* cam = gameObject().GetComponent<Camera>();
    if (!cam || !frameBody) return true;
    const Vec2 screen = engine().input().screenSize();
    return frameBoxInBand(*cam, screen, {frameBody, frameCentre, frameHalfSize},
                          coveredTop ? coveredTop(screen) : 0.0f,
                          coveredBottom ? coveredBottom(screen) : 0.0f, eye, rotation,
                          anyTilt ? -1.0f : glm::radians(maxFramingTiltDeg), onBottom);
}

Vec3 VehicleCameraRig::clearLineOfSight(Vec3 from, Vec3 p) const {
    if (!clearDistance) return p;
    const Vec3 d = p - from;
    const float len = glm::length(d);
    if (len < 1e-3f) return p;
    const float free = clearDistance(from, p, clearanceRadius);
    if (free >= len) return p;
    return from + d * (std::max(0.0f, free) / len);
}

void VehicleCameraRig::placeOrbit() {
    const Vec3 centre = target->position() + kUp * orbitCentreHeight;
    // Positive pitch turns the view direction down, so the camera stands above the centre.
    const Quat look = headingRotation(followHeadingDeg_ + orbitYaw_) *
                      glm::angleAxis(glm::radians(orbitPitch_), kRight);
    // The orbit view takes the chase view's framing scale, so at rest it shows the whole bus
    // clear of the HUD as the chase view does.
    if (frameBody) updateFramingScale(true);
    const float zoom = orbitZoom_ * (frameBody ? framingScale_ : 1.0f);
    // The line of sight is kept to the followed point on the bus, lower than the centre, so
    // nothing hides the body under the point the view circles.
    const Vec3 p = clampAboveGround(
        clearLineOfSight(target->position(), clampAboveGround(centre - look * kForward * zoom)));
    transform().setPosition(p);
    transform().lookAt(centre);
    if (frameBody) aimAtBox();
}

Vec3 VehicleCameraRig::clampAboveGround(Vec3 p) const {
    if (!groundHeight) return p;
    if (const std::optional<float> ground = groundHeight(p))
        p.y = std::max(p.y, *ground + groundMargin);
    return p;
}

}  // namespace engine
