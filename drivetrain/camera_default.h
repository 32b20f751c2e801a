#pragma once
// The sandbox's orbit camera: circles its target at a distance the scroll wheel changes,
// turned by dragging with the left mouse button, smoothed so it glides rather than jumps.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace game::drivetrain {

/// Critically damped approach of `current` to `target` within about `smoothTime` seconds,
/// never overshooting; `velocity` carries over between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

class CameraDefault final : public engine::Component {
public:
    engine::Handle<engine::Transform> TargetLookAt;  ///< circled and looked at; the driven vehicle
    float Distance = 6.0f;                           ///< metres to the target now
    float DistanceMin = 3.0f, DistanceMax = 10.0f;   ///< metres
    float mouseX = 0.0f;                             ///< degrees about world up, never wrapped
    float mouseY = 0.0f;                             ///< degrees of pitch, 10 after start
    float startingDistance = 0.0f;                   ///< metres, restored by Reset
    float desiredDistance = 0.0f;                    ///< metres the distance moves towards
    float X_MouseSensitivity = 5.0f, Y_MouseSensitivity = 5.0f;  ///< degrees per unit
    float MouseWheelSensitivity = 5.0f;                          ///< metres per unit of scroll
    float Y_MinLimit = -40.0f, Y_MaxLimit = 80.0f;               ///< degrees
    float DistanceSmooth = 0.05f;                                ///< seconds
    float velocityDistance = 0.0f;
    engine::Vec3 desiredPosition{0, 0, 0};
    float X_Smooth = 0.05f, Y_Smooth = 0.1f;  ///< seconds: x and z, and y
    float velX = 0.0f, velY = 0.0f, velZ = 0.0f;
    engine::Vec3 position{0, 0, 0};  ///< smoothed camera position

    void Start() override;
    void LateUpdate() override;

    void Reset();
    void HandlePlayerInput();
    void CalculateDesiredPosition();
    void UpdatePosition();
    /// The target's position plus (0, 0, -distance) pitched by rotationX, then turned by
    /// rotationY about world up.
    engine::Vec3 CalculatePosition(float rotationX, float rotationY, float distance) const;
    static float ClampAngle(float angle, float min, float max);
};

}  // namespace game::drivetrain
