/*
 * Sets the exhaust's particle speed, colour and rate from the revs as a fraction of the engine's
 * limit.
 */
#include "drivetrain/smoke.h"

#include "drivetrain/car_controller.h"
#include "engine/render/particle_system.h"

namespace game::drivetrain {

void Smoke::Main(CarController& c) {
    if (!exhaust) return;
    const Engine& e = c.engine;
    const float revs = e.currentRpm / e.maxRpm;
    exhaust->startSpeed = revs * 4 + 1;
    // At the limit grey is about 0.27 and opacity 0.73.
    const float grey = 0.6f - e.currentRpm / (3 * e.maxRpm);
    exhaust->startColor = {grey, grey, grey, 1 - grey};
    exhaust->rateOverTime = revs * 25;
}

}  // namespace game::drivetrain
