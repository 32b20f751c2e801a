#pragma once
// A wheeled vehicle with an engine, a gearbox and powered axles, stepped once per physics
// step: throttle and steering become engine speed and torque, gearbox torque, a split across
// the powered axles and then the two wheels of each, traction control, brakes with optional
// anti-lock control and speed-dependent steering, handed to the wheel colliders.
//
// Units: engine and wheel speeds in rpm, vehicle speed in m/s, torques in N·m, power in kW,
// angles in degrees, times in seconds.

#include <vector>

#include "drivetrain/engine.h"
#include "drivetrain/inputs.h"
#include "drivetrain/lighting.h"
#include "drivetrain/smoke.h"
#include "drivetrain/sound.h"
#include "drivetrain/transmission.h"
#include "drivetrain/wheel_info.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class RigidBody;
}

namespace game::drivetrain {

class CarController final : public engine::Component {
public:
    bool vehicleIsActive = false;     ///< set by Active; nothing in the model reads it
    std::vector<AxleInfo> axleInfos;  ///< axle 0 gives the wheel radius for the shift points
    Engine engine;
    Transmission transmission;
    Sound sound;
    Lighting lights;
    Smoke smoke;
    Inputs inputs;
    float debTorque = 0.0f;               ///< N·m over the axles last step (four-wheel drive)
    float velocity = 0.0f;                ///< m/s along the vehicle's forward, signed
    float speed = 0.0f;                   ///< m/s, |velocity|
    float previousSpeed = 0.0f;           ///< m/s, speed of the step before
    int direction = 0;                    ///< -1 moving backwards, else +1
    float speedSensitiveSteering = 7.0f;  ///< how much speed narrows the steering
    float maxSteeringAngle = 42.0f;       ///< degrees at standstill
    float steerAngle = 0.0f;              ///< degrees of steering this step
    bool awd = true;                      ///< true: torque split by wheel speed; false: equal
    bool brake = false;                   ///< braking this step
    float maxAvailableTorque = 0.0f;      ///< N·m for all powered axles this step (signed)
    bool wheelSlip = false;               ///< some wheel spun this step
    int motorAxleCount = 0;               ///< powered axles, recounted every step
    float maxBrakeTorque = 30000.0f;      ///< N·m in all when braking
    float brakeTorque = 0.0f;             ///< N·m in force this step (0 or maxBrakeTorque)
    bool abs = true;                      ///< anti-lock braking on

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    /// Torque for each entry of `rpms`, the slower ones getting more; entries not enabled get
    /// 0. Replaces each `rpms` entry by its absolute value.
    static std::vector<float> TorqueSplit(const std::vector<bool>& enabled,
                                          std::vector<float>& rpms, float availableTorque);
    /// The same over `n` entries in place: `rpms` made absolute, the torques into `out`.
    static void TorqueSplit(const bool* enabled, float* rpms, size_t n, float availableTorque,
                            float* out);
    /// Sets and returns the wheel's slip flag: its surface outruns the vehicle.
    static bool DetectWheelSlip(WheelInfo& wheel, float speed);
    /// Whether a wheel of `radius` m at `rpm` spins against a vehicle at `speed` m/s: its
    /// surface runs faster than 1.5 × speed + 3 m/s.
    static bool surfaceOutruns(float radius, float rpm, float speed);
    /// Powered axles; also sets every wheel's physics sub-steps.
    int countPoweredAxles();
    static void UpdateWheelVisuals(std::vector<AxleInfo>& axles);
    static void UpdateWheel(WheelInfo& wheel);
    void Active(bool state) { vehicleIsActive = state; }

    /// Brake torque for one wheel while braking: the anti-lock rule lets a nearly stopped
    /// wheel go (left below `speed` × 2 rpm, right below `speed` × 5 rpm).
    static float wheelBrakeTorque(bool absOn, float speed, float wheelRpm, bool left,
                                  float brakeTorque);
    /// Steering angle, degrees, for a steering input at a speed.
    float steeringAngleFor(float xAxis, float atSpeed) const;

    engine::RigidBody* body();

private:
    engine::Handle<engine::RigidBody> body_;
};

}  // namespace game::drivetrain
