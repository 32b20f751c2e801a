#pragma once
// The rear lights of a drivetrain vehicle: bright while braking or in reverse, dim otherwise.

namespace engine {
class Light;
}

namespace game::drivetrain {

class CarController;

class Lighting {
public:
    engine::Light* rearLeft = nullptr;                   ///< may be absent
    engine::Light* rearRight = nullptr;                  ///< may be absent
    static constexpr float kDim = 4.0f, kBright = 8.0f;  ///< intensities

    void Main(CarController& controller);
};

}  // namespace game::drivetrain
