#pragma once
// How the power and camera zones move the follow camera: every frame the distance and height
// step towards the zone's view, in two phases (camera zone or rest first, then power zone or
// rest). The zones' views are the reference bus's, scaled by the followed bus's own rest view,
// so a small bus keeps its closer view and every component that moves the camera aims at the
// same values.

namespace engine {

class VehicleCameraRig;

/// A follow distance and height, metres.
struct FollowView {
    float distance = 0;
    float height = 0;
};

/// The views the zone rule drives towards for the bus the rig follows.
struct FollowViewTargets {
    FollowView rest;    ///< outside every zone
    FollowView camera;  ///< inside a camera zone: in and up
    FollowView power;   ///< inside a power zone: back and down
};

/// The reference bus's views (9.28 m and 5.3 m at rest, 8 and 11 in a camera zone, 15 and 3 in
/// a power zone) scaled by the rig's rest distance and height over the reference rest view.
FollowViewTargets followViewTargets(const VehicleCameraRig& cam);

/// One frame of the zone rule: moves `cam`'s distance and height by `step` metres towards the
/// targets. The steps are not clamped, so a value settles within one step of its target.
void driftFollowView(VehicleCameraRig& cam, bool cameraUp, bool cameraDown, float step);

}  // namespace engine
