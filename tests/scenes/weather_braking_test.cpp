// Wet and snowy roads on flat ground: from 50 on the speed dial, full braking takes longer in
// rain than in sun and longer again in snow, and the level's data sets by how much.

#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "rules/game_constants.h"
#include "scenes/bus_prefab.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"
#include "vehicle/vehicle_controller.h"
#include "world/weather_grip.h"

using engine::GameObject;

namespace {

class WeatherBraking : public testing_support::HeadlessEngine {
protected:
    /// Metres from 50 display units (50 / 3 m/s) to a stop under full brake, for `weather`.
    float brakingDistance(int weather, float rainGrip = 0.75f, float snowGrip = 0.5f) {
        loadScene("Flat", [](engine::Scene&) {});
        store().setInt(game::keys::kWeather, weather);
        GameObject& ground = scene().CreateGameObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().size = {60, 1, 2000};
        game::BusParts bus = game::buildGameplayBus(scene(), testing_support::shippedBus(2));
        bus.root->GetComponent<engine::RigidBody>()->setConstraints(engine::kConstraintsNone);
        auto& grip = scene().CreateGameObject("Weather").AddComponent<game::WeatherGrip>();
        grip.buses = {bus.vehicle};
        grip.rainGrip = rainGrip;
        grip.snowGrip = snowGrip;
        step(30);
        const float start = 50.0f / 3.0f;
        for (int i = 0; i < 60 * 30 && bus.vehicle->forwardSpeed() < start; ++i) {
            bus.vehicle->setInputs(0, 1, 0, 0);
            step();
        }
        EXPECT_GE(bus.vehicle->forwardSpeed(), start) << "never reached 50";
        const float from = bus.root->transform().position().z;
        for (int i = 0; i < 60 * 30 && bus.vehicle->forwardSpeed() > 0.05f; ++i) {
            bus.vehicle->setInputs(0, 0, 1, 0);
            step();
        }
        EXPECT_LE(bus.vehicle->forwardSpeed(), 0.05f) << "never stopped";
        return bus.root->transform().position().z - from;
    }
};

TEST_F(WeatherBraking, RainBrakesLongerThanSunAndSnowLongerStill) {
    const float sunny = brakingDistance(game::codes::kWeatherSunny);
    const float rain = brakingDistance(game::codes::kWeatherRain);
    const float snow = brakingDistance(game::codes::kWeatherSnow);
    const float never = brakingDistance(0);  // never stored: dry
    RecordProperty("metres",
                   std::to_string(sunny) + " " + std::to_string(rain) + " " + std::to_string(snow));
    EXPECT_NEAR(never, sunny, 0.05f * sunny);
    EXPECT_GT(rain, sunny * 1.15f) << sunny << " m sunny, " << rain << " m in rain";
    EXPECT_GT(snow, rain * 1.15f) << rain << " m in rain, " << snow << " m in snow";
}

TEST_F(WeatherBraking, TheLevelsDataScalesTheGrip) {
    const float sunny = brakingDistance(game::codes::kWeatherSunny);
    // A level whose roads stay as grippy in rain as in sun, and one that is slipperier.
    const float dryRain = brakingDistance(game::codes::kWeatherRain, 1.0f);
    const float slickRain = brakingDistance(game::codes::kWeatherRain, 0.4f);
    EXPECT_NEAR(dryRain, sunny, 0.05f * sunny);
    EXPECT_GT(slickRain, brakingDistance(game::codes::kWeatherRain) * 1.3f);
}

}  // namespace
