#pragma once
// The vehicle's engine: a power table in kilowatts over engine speed, an idle and a limit,
// and an optional turbo that adds torque as it spins up. Turns the wheel-derived engine speed
// into the torque the gearbox passes on, and shows a loaded engine revving above it.

#include <vector>

#include "drivetrain/turbine.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
}

namespace game::drivetrain {

class CarController;

class Engine {
public:
    float maxRpm = 4200.0f;                     ///< engine speed limit, rpm
    float currentRpm = 0.0f;                    ///< engine speed after the last step, rpm
    float minRpm = 700.0f;                      ///< idle speed, rpm
    float load = 0.0f;                          ///< throttle load 0..1 of the last step
    bool hasTurbine = false;                    ///< a turbo is fitted
    engine::Handle<engine::AudioSource> sound;  ///< the engine's note; may be absent
    Turbine turbine;
    /// Kilowatts at 0, 1000, 2000, ... rpm (entry k at k × 1000 rpm).
    std::vector<float> powerArray{0, 30, 60, 80, 95, 105, 100};

    void Main(CarController& controller);
    /// Kilowatts at `rpm`, straight lines between the table's points; past the last interval
    /// the last entry, below 0 rpm the first.
    static float getPowerAtRpm(const std::vector<float>& powerArray, float rpm);
};

}  // namespace game::drivetrain
