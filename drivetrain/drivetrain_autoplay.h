#pragma once
// The sandbox's built-in test driver: takes the driven vehicle through a fixed programme
// with the player's own controls (the "Horizontal"/"Vertical" axes, Space, E): full
// throttle along the test pad through the gears, a hard stop with the anti-lock brakes, the
// same without them, then up the slope; a second after the programme ends it asks the
// program to quit.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace game::drivetrain {

class CameraDefault;
class CarController;

class DrivetrainAutoplay final : public engine::Component {
public:
    enum class Phase { Settle, Accelerate, StopAbs, Reaccelerate, StopNoAbs, Slope, Done };

    float settleSeconds = 1.0f;    ///< standing still before the first run
    float topGear = 5;             ///< gear index that ends the first run (fourth gear)
    float runSpeed = 20.0f;        ///< m/s that also ends the first run
    float runSeconds = 30.0f;      ///< longest first run
    float secondRunSpeed = 14.0f;  ///< m/s before the stop without anti-lock
    float stopSpeed = 0.3f;        ///< m/s counted as stopped
    float stopSeconds = 12.0f;     ///< longest stop
    float slopeSeconds = 14.0f;    ///< time given to the climb
    float quitDelay = 1.0f;        ///< seconds from the end to the quit request
    float laneX = 0.0f;            ///< the line along +Z the driver keeps to, world x
    float slopeTopZ = 1e9f;        ///< world z past which the climb is done

    Phase phase() const { return phase_; }
    static const char* phaseName(Phase p);
    /// Metres run from the start of braking to standstill, for the last stop with and
    /// without the anti-lock brakes (0 until measured).
    float stopDistanceAbs = 0.0f, stopDistanceNoAbs = 0.0f;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    CarController* car();
    void enter(Phase p);
    void tapE();
    float steerToLane(const CarController& c) const;

    engine::Handle<CameraDefault> orbit_;
    Phase phase_ = Phase::Settle;
    float inPhase_ = 0.0f;
    float doneFor_ = 0.0f;
    bool releaseE_ = false;
    engine::Vec3 brakeStart_{0, 0, 0};
};

}  // namespace game::drivetrain
