#pragma once
// On the bus: inside a power zone ("powerCollider") the bus pulls harder and the follow
// camera drifts back and down; inside a camera zone ("cameraCollider") the camera drifts in
// and up; elsewhere it drifts back to its rest distance and height.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class VehicleCameraRig;
class VehicleController;
}  // namespace engine

namespace game {

class powerCameraReset final : public engine::Component {
public:
    engine::Handle<engine::VehicleCameraRig> cam;
    /// The bus's pull relative to the reference bus; inside a power zone its drive force is
    /// kPowerForce times this, outside kRestForce times this.
    float driveForceScale = 1.0f;
    bool cameraUp = false;    ///< inside a camera zone
    bool cameraDown = false;  ///< inside a power zone

    static constexpr float kPowerForce = 45000.0f;  ///< N, reference bus inside a power zone
    static constexpr float kRestForce = 30000.0f;   ///< N, reference bus elsewhere
    static constexpr float kRateMps = 0.5f;         ///< drift of distance and height, m/s

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Update() override;

private:
    void setForce(float referenceNewtons);
    int inCamera_ = 0, inPower_ = 0;  ///< zones of each kind the bus is inside
};

}  // namespace game
