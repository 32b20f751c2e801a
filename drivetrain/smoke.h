#pragma once
// The exhaust of a drivetrain vehicle: faster, darker and thicker smoke with the revs.

namespace engine {
class ParticleSystem;
}

namespace game::drivetrain {

class CarController;

class Smoke {
public:
    engine::ParticleSystem* exhaust = nullptr;  ///< may be absent

    void Main(CarController& controller);
};

}  // namespace game::drivetrain
