#pragma once
// The rear lights of a drivetrain vehicle: bright while braking or in reverse, dim otherwise.

#include "engine/core/handle.h"

namespace engine {
class Light;
}

namespace game::drivetrain {

class CarController;

class Lighting {
public:
    engine::Handle<engine::Light> rearLeft;              ///< may be absent
    engine::Handle<engine::Light> rearRight;             ///< may be absent
    static constexpr float kDim = 4.0f, kBright = 8.0f;  ///< intensities

    void Main(CarController& controller);
};

}  // namespace game::drivetrain
