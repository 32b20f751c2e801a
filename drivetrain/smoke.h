#pragma once
// The exhaust of a drivetrain vehicle: faster, darker and thicker smoke with the revs.

#include "engine/core/handle.h"

namespace engine {
class ParticleSystem;
}

namespace game::drivetrain {

class CarController;

class Smoke {
public:
    engine::Handle<engine::ParticleSystem> exhaust;  ///< may be absent

    void Main(CarController& controller);
};

}  // namespace game::drivetrain
