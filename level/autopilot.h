#pragma once
// The built-in driver: drives the active bus along its level's route through the same control
// operations a player presses (engine start, drive, accelerator, brake, steering), at a speed
// that suits the bends and slopes ahead, and reports when it reaches the route's last point.
// At each stop switched on for its bus it pulls into the stop area, holds still until the
// gauge has filled and the bus is parked, presses the door button at an intermediate stop,
// and drives on once the bus is released. Caught against something, it backs off a little
// and tries again.
// It confirms the objective dialog first, through the dialog's own OK, and declines a
// checkpoint offer through its "no".

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Button;
}

namespace game {

class FinalPositionScript;
class ParkingPositionScript;
class DriveControls;
class SteeringControl;
class VehicleManager;

class Autopilot final : public engine::Component {
public:
    std::vector<engine::Vec3> route;  ///< the level's route, spawn to finish
    engine::Handle<DriveControls> controls;
    engine::Handle<VehicleManager> manager;
    /// The on-screen wheel: while it is shown the driver steers by turning it.
    engine::Handle<SteeringControl> wheel;
    /// The checkpoint offer's "no": the driver is on its route, so it declines the offer (as a
    /// tap would) and drives on rather than leave the level frozen behind the dialog.
    engine::Handle<engine::Button> offerNo;
    float cruiseSpeed = 11.0f;     ///< m/s on straight, level road
    float lateralAccel = 2.2f;     ///< m/s^2 allowed in bends (a bus, with standing passengers)
    float arriveRadius = 6.0f;     ///< metres from the last point that count as arrived
    float maxBrakeMeter = 0.55f;   ///< never brake long enough to fill the brake meter past this
    float stopDecel = 0.9f;        ///< m/s^2 of the gentle slow-down into a stop area
    float stopCreepSpeed = 1.6f;   ///< m/s for the last metres into a stop area
    float laneShiftM = 45.0f;      ///< metres before a stop over which the bus moves into its bay
    float stopBrakeZoneM = 90.0f;  ///< metres before a stop within which it brakes for the stop
    float stuckAfterS = 4.0f;      ///< seconds at full pull without moving that count as stuck
    float backOffS = 2.5f;         ///< seconds it reverses to get clear when stuck

    void Start() override;
    void Update() override;

    bool arrived() const { return arrived_; }
    /// Stops this driver has been released from.
    int stopsServed() const { return stopsServed_; }
    float progress() const { return progress_; }  ///< metres along the route
    float routeLength() const { return cumulative_.empty() ? 0 : cumulative_.back(); }

private:
    /// The stop the bus is heading for: the first one switched on that has not released it.
    struct StopTarget {
        engine::Handle<engine::Component> stop;
        engine::Handle<ParkingPositionScript> intermediate;
        engine::Handle<FinalPositionScript> final;
        float distanceM = 0;  ///< along the route
        float lateralM = 0;   ///< + right of the route
        bool inside() const;
        bool parked() const;
        bool released() const;
    };
    void findStop();
    /// Presses and releases the brake pedal: the brake stays on, the brake meter stays empty.
    void holdStill();
    /// Presses the brake pedal to `brake` and lifts it at once: the brake stays on at that
    /// strength without filling the brake meter, until the accelerator is touched.
    void tapBrake(float brake);
    engine::Vec3 pointAt(float s) const;
    float targetSpeedAhead(float s, float speed) const;
    void setPedals(float throttle, float brake);
    std::vector<float> cumulative_;
    mutable size_t segment_ = 1;  ///< route segment of the last pointAt
    float progress_ = 0;
    bool arrived_ = false;
    bool engineStarted_ = false;
    bool okPressed_ = false;
    float racePressed_ = -1;  ///< last accelerator value pressed (-1: released)
    bool braking_ = false;
    float brakePressed_ = 0;
    StopTarget stop_;
    int stopsServed_ = 0;
    int nextStopSearch_ = 0;  ///< frames until the scene is searched for a stop again
    bool holding_ = false;
    float stuckFor_ = 0;    ///< seconds pulling without moving
    float backingOff_ = 0;  ///< seconds of reversing left
};

}  // namespace game
