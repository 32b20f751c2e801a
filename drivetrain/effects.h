#pragma once
// What a drivetrain vehicle shows and sounds like, set every physics step from this step's
// engine values: the engine and turbo notes, the rear lights, the exhaust smoke.

#include <cstdint>

namespace engine {
class Light;
class ParticleSystem;
}  // namespace engine

namespace game::drivetrain {

class CarController;

/// Engine pitch and volume follow the revs and the throttle; the turbo's follow its speed.
class Sound {
public:
    float oldPitch = 0.0f;      ///< engine pitch when the step began
    float targetPitch = 0.0f;   ///< engine pitch aimed at this step
    float targetVolume = 0.0f;  ///< engine volume set this step, 0..1

    void Main(CarController& controller);

private:
    uint32_t rng_ = 0x5eed1234u;  ///< the pitch's jitter; the same on every run
};

/// Rear lights bright while braking or in reverse, dim otherwise.
class Lighting {
public:
    engine::Light* rearLeft = nullptr;                   ///< may be absent
    engine::Light* rearRight = nullptr;                  ///< may be absent
    static constexpr float kDim = 4.0f, kBright = 8.0f;  ///< intensities

    void Main(CarController& controller);
};

/// Exhaust smoke faster, darker and thicker with the revs.
class Smoke {
public:
    engine::ParticleSystem* exhaust = nullptr;  ///< may be absent

    void Main(CarController& controller);
};

}  // namespace game::drivetrain
