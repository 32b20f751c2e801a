#pragma once
// A small overlay for tuning and checking a vehicle: speed, each wheel's rpm and grip state,
// and the inputs it receives. Switched on and off with the component; follows `target`.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

class Text;
class VehicleController;

class VehicleTelemetry final : public Component {
public:
    Handle<VehicleController> target;  ///< the vehicle shown; none: the overlay is blank
    Handle<Text> output;  ///< where the lines go; made on a canvas of its own when unset

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// The lines the overlay shows for a vehicle.
    static std::string describe(const VehicleController& vehicle);

private:
    Handle<GameObject> canvas_;  ///< the overlay's own canvas, when it made one
};

}  // namespace engine
