#pragma once
// Per-bus camera placement, optional on a bus: where the chase camera looks, the three driver
// views of the camera button, and the follow and orbit distances. The camera rig takes these
// over when the bus gets the controls (VehicleCameraRig::applyViewConfig).

#include <array>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "vehicle/view_defaults.h"

namespace engine {

class Transform;

class VehicleViewConfig final : public Component {
public:
    /// Point the chase and orbit cameras aim at (usually a child above the bus's centre);
    /// null: the bus itself.
    Handle<Transform> lookAtPoint;
    /// Fixed driver views 1..3 (cab, door, rear), usually children of the bus; null: none.
    std::array<Handle<Transform>, 3> driverViewPoints{};
    /// Metres behind the bus for the chase camera, and the orbit camera's resting distance.
    float viewDistance = ViewDefaults::kDistanceM;
    /// Metres above the bus for the chase camera.
    float viewHeight = ViewDefaults::kHeightM;
    /// Per second: how fast the chase camera swings round behind the bus.
    float viewDamping = ViewDefaults::kDampingPerS;
    /// Metres: closest the orbit camera may be zoomed to the bus.
    float viewMinDistance = ViewDefaults::kMinDistanceM;
    /// Degrees above the horizon: lowest angle the orbit camera may be dragged down to.
    float viewMinHeight = ViewDefaults::kMinHeightDeg;
};

}  // namespace engine
