#pragma once
// The built-in driver: drives the active bus along its level's route through the same control
// operations a player presses (engine start, drive, accelerator, brake, steering), at a speed
// that suits the bends and slopes ahead, and reports when it reaches the route's last point.
// It confirms the objective dialog first, through the dialog's own OK.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class SteeringWheel;
class VehicleManager;
class VehicleStandardInput;

class Autopilot final : public engine::Component {
public:
    std::vector<engine::Vec3> route;  ///< the level's route, spawn to finish
    VehicleStandardInput* controls = nullptr;
    VehicleManager* manager = nullptr;
    /// The on-screen wheel: while it is shown the driver steers by turning it.
    SteeringWheel* wheel = nullptr;
    float cruiseSpeed = 11.0f;    ///< m/s on straight, level road
    float lateralAccel = 2.2f;    ///< m/s^2 allowed in bends (a bus, with standing passengers)
    float arriveRadius = 6.0f;    ///< metres from the last point that count as arrived
    float maxBrakeMeter = 0.55f;  ///< never brake long enough to fill the brake meter past this

    void Start() override;
    void Update() override;

    bool arrived() const { return arrived_; }
    float progress() const { return progress_; }  ///< metres along the route
    float routeLength() const { return cumulative_.empty() ? 0 : cumulative_.back(); }

private:
    engine::Vec3 pointAt(float s) const;
    float targetSpeedAhead(float s, float speed) const;
    void setPedals(float throttle, float brake);
    std::vector<float> cumulative_;
    float progress_ = 0;
    bool arrived_ = false;
    bool engineStarted_ = false;
    bool okPressed_ = false;
    float racePressed_ = -1;  ///< last accelerator value pressed (-1: released)
    bool braking_ = false;
    float brakePressed_ = 0;
};

}  // namespace game
