/*
 * Gives both rear lights one intensity, chosen from gear index and brake flag; if either light is
 * absent, neither changes.
 */
#include "drivetrain/lighting.h"

#include "drivetrain/car_controller.h"
#include "engine/render/light.h"

namespace game::drivetrain {

void Lighting::Main(CarController& c) {
    if (!rearLeft || !rearRight) return;
    const bool bright = c.transmission.gear < 1 || c.brake;
    rearLeft->intensity = rearRight->intensity = bright ? kBright : kDim;
}

}  // namespace game::drivetrain
