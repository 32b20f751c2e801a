/*
 * Turns the two zone flags into small changes of the rig's distance and height. The targets are
 * worked out afresh from the rig's rest view on each call, so nothing is remembered here between
 * frames.
 */
#include "vehicle/follow_view_drift.h"

#include "vehicle/vehicle_camera_rig.h"

namespace engine {

namespace {
constexpr FollowView kReferenceRest{9.28f, 5.3f};
constexpr FollowView kReferenceCamera{8.0f, 11.0f};
constexpr FollowView kReferencePower{15.0f, 3.0f};
}  // namespace

FollowViewTargets followViewTargets(const VehicleCameraRig& cam) {
    // A bus resting at 4.64 m gets a factor of 0.5, so its camera zone distance is 4 m and its
    // power zone distance 7.5 m.
    const float ds = cam.restDistance / kReferenceRest.distance;
    const float hs = cam.restHeight / kReferenceRest.height;
    auto scaled = [&](FollowView v) { return FollowView{v.distance * ds, v.height * hs}; };
    return {scaled(kReferenceRest), scaled(kReferenceCamera), scaled(kReferencePower)};
}

void driftFollowView(VehicleCameraRig& cam, bool cameraUp, bool cameraDown, float step) {
    const FollowViewTargets t = followViewTargets(cam);
    float& d = cam.distance;
    float& h = cam.height;
    if (cameraUp) {
        if (d > t.camera.distance) d -= step;
        if (h < t.camera.height) h += step;
    } else if (!cameraDown) {
        if (d < t.rest.distance) d += step;
        if (h > t.rest.height) h -= step;
    }
    // With both flags set, a value well between the two targets gets one step each way and stays
    // put.
    if (cameraDown) {
        if (d < t.power.distance) d += step;
        if (h > t.power.height) h -= step;
    } else if (!cameraUp) {
        if (d > t.rest.distance) d -= step;
        if (h < t.rest.height) h += step;
    }
}

}  // namespace engine
