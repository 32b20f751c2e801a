#pragma once
// The engine and turbo notes of a drivetrain vehicle, set every physics step: the engine's
// pitch and volume follow the revs and the throttle, the turbo's follow its speed.

#include <cstdint>

namespace game::drivetrain {

class CarController;

class Sound {
public:
    float oldPitch = 0.0f;      ///< engine pitch when the step began
    float targetPitch = 0.0f;   ///< engine pitch aimed at this step
    float targetVolume = 0.0f;  ///< engine volume set this step, 0..1

    void Main(CarController& controller);

private:
    uint32_t rng_ = 0x5eed1234u;  ///< the pitch's jitter; the same on every run
};

}  // namespace game::drivetrain
