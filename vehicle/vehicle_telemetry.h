#pragma once
// A small overlay for tuning and checking a vehicle: speed, each wheel's rpm and grip state,
// and the inputs it receives. Switched on and off with the component; follows `target`.

#include <string>

#include "engine/core/component.h"

namespace engine {

class Text;
class VehicleController;

class VehicleTelemetry final : public Component {
public:
    VehicleController* target = nullptr;  ///< the vehicle shown; none: the overlay is blank
    Text* output = nullptr;  ///< where the lines go; made on a canvas of its own when unset

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// The lines the overlay shows for a vehicle.
    static std::string describe(const VehicleController& vehicle);

private:
    GameObject* canvas_ = nullptr;  ///< the overlay's own canvas, when it made one
};

}  // namespace engine
