#pragma once
// A chase camera: at start it takes the bus the garage picked, then sits behind and above it
// and swings round as the bus's path bends (the way it moves, not the way its nose points),
// aimed at its centre of mass. When game time stands still (paused, or the level over) the
// camera does not move.

#include <array>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace game {

class CamSmoothFollow final : public engine::Component {
public:
    engine::Handle<engine::Transform> target;  ///< followed; chosen when the scene starts
    std::array<engine::Handle<engine::Transform>, 5>
        targets{};                   ///< target1 .. target5: buses 1 to 5
    float distance = 10.0f;          ///< metres behind the target, measured flat
    float height = 5.0f;             ///< metres above the target
    float targetHeightRatio = 0.5f;  ///< share of `height` above the look-at point
    float heightDamping = 2.0f;      ///< per second
    float rotationDamping = 3.0f;    ///< per second
    bool followVelocity = true;      ///< false: follow the target's own heading
    float velocityDamping = 5.0f;    ///< per second
    engine::Vec3 lastPos{0, 0, 0};
    engine::Vec3 currentVelocity{0, 0, 0};
    float wantedRotationAngle = 0.0f;  ///< degrees about +Y, 0 along +Z, positive towards +X
    bool reset = true;

    /// Metres per second below which the heading holds still.
    static constexpr float kMinTurnSpeed = 1.0f;

    void Start() override;
    void LateUpdate() override;
};

}  // namespace game
