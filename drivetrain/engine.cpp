/*
 * Each step turns wheel-derived engine speed into torque for the gearbox. Main advances the turbo
 * first, from the revs the last step left, then replaces those revs with the clamped gearbox value
 * and computes torque from it. Throttle load lifts the revs only afterwards, so the lift stays out
 * of this step's torque.
 */
#include "drivetrain/engine.h"

#include <algorithm>
#include <cmath>

#include "drivetrain/car_controller.h"
#include "engine/core/time.h"

namespace game::drivetrain {

namespace {
constexpr float kKwToNm = 9549.0f;  // N·m × rpm per kW
}

float Engine::getPowerAtRpm(const std::vector<float>& powerArray, float rpm) {
    if (powerArray.empty()) return 0;
    if (!(rpm > 0)) return powerArray.front();
    const float k = std::floor(rpm / 1000.0f);
    if (k + 1 >= float(powerArray.size())) return powerArray.back();
    const size_t i = size_t(k);
    // At 2500 rpm k is 2 and t is 0.5, giving 60 + 0.5 × 20 = 70 kW from the default table.
    const float t = std::fmod(rpm, 1000.0f) / 1000.0f;
    return powerArray[i] + t * (powerArray[i + 1] - powerArray[i]);
}

void Engine::Main(CarController& c) {
    if (hasTurbine) turbine.Main(*this);
    Transmission& tr = c.transmission;
    currentRpm = std::clamp(std::fabs(tr.toEngineRpm), minRpm, maxRpm);

    // Torque comes from the wheel-derived speed only.
    const float power = getPowerAtRpm(powerArray, currentRpm);
    tr.fromEngineTorque = power * kKwToNm / (currentRpm + 1);
    if (hasTurbine) tr.fromEngineTorque *= turbine.rpm / turbine.maxRpm * turbine.powerModifier + 1;

    // What follows only moves the revs the gearbox, turbo, sound and dials see next.
    if (tr.isShifting) currentRpm = minRpm;
    const float f = 0.2f - (c.speed - c.previousSpeed) * (1 - currentRpm / maxRpm);
    load = std::max(0.0f, std::clamp(f * 5, 0.0f, 1.0f) * c.inputs.yAxis);
    // Full load adds 1000 rpm at a standstill, but only about 20 at 10 m/s.
    if (f > 0 && c.inputs.direction != 0) currentRpm += load * 2000 / (c.speed * c.speed + 2);
    currentRpm = std::min(currentRpm, maxRpm);
}

}  // namespace game::drivetrain
