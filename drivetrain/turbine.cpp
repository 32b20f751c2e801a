/*
 * Closes part of the gap to a target speed each step, working from the engine revs of the step
 * before.
 */
#include "drivetrain/turbine.h"

#include <algorithm>

#include "drivetrain/engine.h"
#include "engine/core/time.h"

namespace game::drivetrain {

void Turbine::Main(const Engine& e) {
    if (e.currentRpm > startRpm) {
        // With the defaults, 2100 engine rpm aims at 50000.
        const float target = e.currentRpm * (maxRpm / e.maxRpm);
        const float t = std::clamp(engine::Time::kFixedDeltaTime * spinupSpeedMod, 0.0f, 1.0f);
        rpm += (target - rpm) * t;
        rpm = std::min(rpm, maxRpm);
    } else {
        rpm = 0;
    }
}

}  // namespace game::drivetrain
