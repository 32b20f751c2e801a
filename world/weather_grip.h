#pragma once
// Wet and snowy roads: the tyres of every bus grip less in rain and less again in snow, read
// from the stored weather every physics step so an in-level weather button takes effect at
// once. The level's data sets how much grip each weather leaves.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class VehicleController;
class WheelCollider;
}  // namespace engine

namespace game {

class WeatherGrip final : public engine::Component {
public:
    std::vector<engine::Handle<engine::VehicleController>> buses;
    float rainGrip = 0.75f;  ///< share of the dry tyre grip left in rain
    float snowGrip = 0.5f;   ///< share left in snow

    void Start() override;
    void FixedUpdate() override;
    /// The share of dry grip the stored weather leaves now.
    float gripNow() const;

private:
    struct Dry {
        engine::Handle<engine::WheelCollider> wheel;
        float forward, sideways;
    };
    std::vector<Dry> dry_;
    float applied_ = 1.0f;
};

}  // namespace game
