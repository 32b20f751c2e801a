#pragma once
// A trailer coupled to its tractor by a joint: keeps its wheel meshes on their colliders and
// brakes whenever the tractor brakes.

#include <vector>

#include "drivetrain/wheel_info.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Joint;
}  // namespace engine

namespace game::drivetrain {

/// Of each wheel only the collider and the visual are used.
struct TrailerAxleInfo {
    WheelInfo leftWheel;
    WheelInfo rightWheel;
};

class TrailerController final : public engine::Component {
public:
    std::vector<TrailerAxleInfo> trailerAxleInfos;
    float trailerBrakeTorque = 100000.0f;        ///< N·m over all the trailer's wheels
    float axleNo = 0.0f;                         ///< wheels: 2 × axles, set on the first frame
    engine::Handle<engine::Joint> joint;         ///< the coupling, set on the first frame
    engine::Handle<engine::GameObject> tractor;  ///< owner of the body the joint holds on to
    /// Drive torque each wheel keeps while not braking, N·m.
    static constexpr float kRollTorque = 5.0f;

    void Start() override;
    void FixedUpdate() override;
    void UpdateWheelVisuals(std::vector<TrailerAxleInfo>& axles);
    void UpdateWheel(WheelInfo& wheel);
    /// The tractor brakes this step; false without a tractor or its controller.
    bool tractorBraking() const;
};

}  // namespace game::drivetrain
