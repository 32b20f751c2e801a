/*
 * Scales the friction of the buses' wheels by the stored weather, working from the values recorded
 * in Start so that repeated changes do not compound.
 */
#include "world/weather_grip.h"

#include "engine/core/engine.h"
#include "engine/physics/wheel_collider.h"
#include "rules/game_constants.h"
#include "vehicle/vehicle_controller.h"

namespace game {

// Must run while the wheels still have their dry friction, since what it reads becomes the base
// for later scaling.
void WeatherGrip::Start() {
    dry_.clear();
    for (engine::VehicleController* v : buses)
        if (v)
            for (const auto& w : v->wheels)
                if (w.collider)
                    dry_.push_back(
                        {w.collider, w.collider->forwardFriction, w.collider->sidewaysFriction});
    // 1 matches the friction just recorded, so the call below writes only if the grip differs.
    applied_ = 1.0f;
    FixedUpdate();
}

float WeatherGrip::gripNow() const {
    const int weather = engine().store().getInt(keys::kWeather, 0);
    if (weather == codes::kWeatherRain) return rainGrip;
    if (weather == codes::kWeatherSnow) return snowGrip;
    return 1.0f;
}

void WeatherGrip::FixedUpdate() {
    const float grip = gripNow();
    if (grip == applied_) return;
    applied_ = grip;
    for (const Dry& d : dry_) {
        d.wheel->forwardFriction = d.forward * grip;
        d.wheel->sidewaysFriction = d.sideways * grip;
    }
}

}  // namespace game
