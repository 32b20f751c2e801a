#pragma once
// The driving camera on "Main Camera": chases the bus from behind, sits at one of the bus's
// three driver views, or orbits it under the player's finger or mouse. Other components move
// `distance` and `height` every frame (camera zones, crash reactions); the rig reads them every
// frame. Runs in LateUpdate, after everything that moves the bus.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "vehicle/view_defaults.h"

namespace engine {

class Transform;
class VehicleViewConfig;
struct Pointer;

class VehicleCameraRig final : public Component {
public:
    /// View modes, in the order the level setup counts them.
    enum class Mode { FixedView1, FixedView2, FixedView3, SmoothFollow, Orbit };
    static constexpr int kModeCount = 5;

    /// What the camera follows; null: the camera stays where it is.
    Handle<Transform> target;
    Mode mode = Mode::SmoothFollow;

    /// Fixed views 1..3: the camera takes the anchor's world pose every frame (anchors ride on
    /// the bus, so the view moves with it). A missing anchor falls back to the chase view.
    std::array<Handle<Transform>, 3> anchors{};

    // Chase view.
    /// Metres behind the target, measured flat; read every frame.
    float distance = ViewDefaults::kDistanceM;
    /// Metres above the target; read every frame, approached at `heightDamping`.
    float height = ViewDefaults::kHeightM;
    /// The followed bus's own `distance` and `height` at rest, outside every zone: the zones
    /// move the camera relative to them, and the chase view's framing is fitted at them.
    float restDistance = ViewDefaults::kDistanceM;
    float restHeight = ViewDefaults::kHeightM;
    /// Per second: how fast the camera swings round to the target's heading.
    float rotationDamping = ViewDefaults::kDampingPerS;
    /// Per second: how fast the camera's height approaches target height + `height`.
    float heightDamping = 2.0f;
    /// Share of `height` above the target that the chase camera aims at; default 0.5.
    float lookAtHeightRatio = 0.5f;

    // Orbit view.
    /// Metres from the orbit centre at rest; the view eases back to it after a drag or zoom.
    float orbitDistance = ViewDefaults::kDistanceM;
    /// Metres: the closest zoom.
    float orbitMinDistance = ViewDefaults::kMinDistanceM;
    /// Metres: the farthest zoom.
    float orbitMaxDistance = 40.0f;
    /// Degrees above the horizon: the lowest the camera may be dragged to.
    float orbitMinVerticalAngle = ViewDefaults::kMinHeightDeg;
    /// Degrees above the horizon: the highest the camera may be dragged to.
    float orbitMaxVerticalAngle = 80.0f;
    /// Degrees above the horizon the orbit view rests at (kept within the limits above).
    float orbitRestVerticalAngle = 20.0f;
    /// Metres above the target's origin of the point the orbit circles.
    float orbitCentreHeight = 1.5f;
    /// Degrees of turn per pixel of drag: right turns the view clockwise seen from above,
    /// down raises the camera.
    float orbitDragDegPerPixel = 0.3f;
    /// Metres of zoom per unit of the "Mouse ScrollWheel" axis (a wheel notch is 0.1 of it);
    /// scrolling up moves closer.
    float orbitScrollZoom = 10.0f;
    /// Seconds without drag or zoom before the orbit view eases back behind the target.
    float orbitEaseBackDelay = 2.0f;
    /// Per second: how fast the eased orbit view returns to its rest angle and distance.
    float orbitEaseBackRate = 1.5f;
    /// Decides at press time whether a pointer may drag the orbit (the UI claims presses on
    /// its buttons); null: every pointer may.
    std::function<bool(const Pointer&)> acceptPointer;

    // Ground clamp.
    /// Height of the ground below a world point, or none where there is no ground; null: no
    /// clamp. Keeps the chase and orbit cameras `groundMargin` above it.
    std::function<std::optional<float>(Vec3)> groundHeight;
    /// Metres the camera keeps above the ground.
    float groundMargin = 0.5f;

    // Line of sight.
    /// Metres a sphere of `clearanceRadius` can travel from `from` towards `to` before it meets
    /// something solid other than the bus (a terrain bank, a tree, a wall); the full distance
    /// when nothing is in the way. Null: no check. Every view is pulled in front of what it
    /// finds, on the line from the followed point.
    std::function<float(Vec3 from, Vec3 to, float radius)> clearDistance;
    /// Metres: radius of the swept sphere, and how far in front of a hit the camera stops.
    float clearanceRadius = 0.4f;

    // Framing of the chase view.
    /// When set, followVehicle frames the bus: `frameBody` := the bus, its box := the bounds of
    /// the bus's solid box colliders.
    bool frameVehicle = false;
    /// The bus's body as a box in `frameBody`'s frame (centre and half size, metres); the chase
    /// view keeps all of it on screen above the covered bottom band. Null: no framing.
    Handle<Transform> frameBody;
    Vec3 frameCentre{0, 1.5f, 0};
    Vec3 frameHalfSize{1.25f, 1.5f, 6.0f};
    /// Share of the screen height at the bottom that the HUD covers (the speed dial) for a
    /// screen of the given size in pixels; null: none.
    std::function<float(Vec2 screenSize)> coveredBottom;
    /// Share of the screen height at the top kept for the HUD's labels and messages; null:
    /// none.
    std::function<float(Vec2 screenSize)> coveredTop;
    /// The most the chase and orbit views' distance and height are scaled by to fit the bus
    /// in the frame. The scale is the one that fits the bus at the rest view, so a zone that
    /// sets the camera nearer or farther still moves it nearer or farther.
    float maxFramingScale = 5.0f;
    /// Degrees the chase camera may tilt away from its aim point to fit the bus at the rest
    /// view; beyond that the view is scaled up instead.
    float maxFramingTiltDeg = 12.0f;
    /// Per second: how fast the framing scale follows the one the bus needs now.
    float framingRate = 2.0f;

    /// Restarts the follow state from the target's current pose: the chase camera stands
    /// straight behind it at its distance and height, the orbit view at rest. An enabled rig
    /// moves there at once.
    void ResetFollow();

    /// Takes over a bus's view configuration: target := its look-at point (else the bus),
    /// anchors := its driver views, chase distance, height and rotation damping := view
    /// distance, height and damping, orbit distance and limits := view distance, minimum view
    /// distance and minimum view height. The follow state is left alone.
    void applyViewConfig(const VehicleViewConfig& config, Transform& bus);
    /// Points the rig at a bus that gets the controls: its view configuration when it has one,
    /// else just target := the bus (the distances stay as they were); then ResetFollow.
    void followVehicle(Transform& bus);

    void OnEnable() override;
    void LateUpdate() override;
    static void Describe(TypeInfo&);  ///< "ResetFollow"

    /// Degrees about the vertical the orbit view is turned away from straight behind.
    float orbitYawOffset() const { return orbitYaw_; }
    /// Degrees above the horizon of the orbit view now.
    float orbitVerticalAngle() const { return orbitPitch_; }
    /// Metres of the orbit view from its centre now, before the framing scale.
    float orbitCurrentDistance() const { return orbitZoom_; }
    /// What the chase view's distance and height, or the orbit view's distance, are multiplied
    /// by now to fit the bus in the free part of the screen (1 without framing).
    float framingScale() const { return framingScale_; }

private:
    void updateFollowState(float dt);
    void updateOrbitInput(float dt);
    void place();
    void placeChase();
    void placeOrbit();
    Vec3 clampAboveGround(Vec3 p) const;
    /// `p` pulled towards `from` in front of anything solid on the way.
    Vec3 clearLineOfSight(Vec3 from, Vec3 p) const;
    /// Chase camera at `scale` times the set distance and height, facing its aim point.
    void poseChase(float scale);
    /// The scale the framing needs now: the least that fits the bus with the camera at the
    /// chase view's rest pose, or with `orbit` the orbit view's at its rest distance.
    float wantedFramingScale(bool orbit) const;
    /// Tilts `rotation` (a camera at `eye`) so the framed box sits in the free part of the
    /// screen, on its bottom edge when `onBottom`; false, leaving it alone, when the box does
    /// not fit there, or only with more tilt than allowed unless `anyTilt`.
    bool frameBox(Vec3 eye, Quat& rotation, bool anyTilt, bool onBottom) const;
    /// Moves the framing scale towards the wanted one (at once after a reset).
    void updateFramingScale(bool orbit);
    /// Tilts the camera as it stands so the framed box sits in the free part of the screen.
    void aimAtBox();
    float targetHeading() const;
    void clampOrbit();
    void keepFinite();

    Vec3 goodPosition_{0, 0, 0};  ///< pose after the last frame that left it finite
    Quat goodRotation_{1, 0, 0, 0};
    bool reportedNonFinite_ = false;
    Handle<Transform> followed_;  ///< target the follow state belongs to
    bool resetPending_ = false;   ///< a reset came while switched off: redo it on enable
    Mode lastMode_ = Mode::SmoothFollow;
    float followHeadingDeg_ = 0.0f;
    float followHeight_ = 0.0f;
    float orbitYaw_ = 0.0f;
    float orbitPitch_ = 20.0f;
    float orbitZoom_ = ViewDefaults::kDistanceM;
    float orbitIdle_ = 0.0f;
    float framingScale_ = 1.0f;  ///< see framingScale()
    bool framingSnap_ = true;    ///< take the wanted framing scale at once (after a reset)
    bool framedOrbit_ = false;   ///< the framing scale was last fitted for the orbit view
    Vec2 framedScreen_{0, 0};    ///< window size the framing scale was last fitted for
    std::vector<int> dragIds_;   ///< pointers whose press was accepted for dragging
};

}  // namespace engine
