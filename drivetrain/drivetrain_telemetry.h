#pragma once
// Once a second of game time, tells the event stream how the driven vehicle is doing:
// "drivetrain_sample" with its name, speed (m/s), gear index, engine rpm and wheel slip (the
// largest forward slip ratio of its wheels).

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game::drivetrain {

class CameraDefault;
class CarController;

class DrivetrainTelemetry final : public engine::Component {
public:
    float period = 1.0f;  ///< seconds between samples

    void Start() override;
    void Update() override;
    /// The sample's slip: the largest |forward slip ratio| over the car's wheels.
    static float largestSlip(const CarController& car);

private:
    engine::Handle<CameraDefault> orbit_;
    float since_ = 0.0f;
};

}  // namespace game::drivetrain
