#pragma once
// The driver's input for one physics step: steering and throttle from the input axes (on a
// phone from the tilt of the device, or the on-screen pedals while one is held), and three
// switches: Q (or the left shoulder) flips four-wheel drive, E (or the right shoulder) flips
// the anti-lock brakes, Space (or the pad's A) holds the brake.
//
// The physics step may run zero or several times per rendered frame, so key presses are
// recorded in the frame update (`record`) and consumed by exactly one following step.
//
// The arrow and WASD keys are on or off, so they are eased as a hand would move a stick: a held
// steer key reaches full lock over keySteerRampS and is back at centre keySteerReturnS after it
// is let go; a held throttle key opens over keyThrottleRampS and closes at once.

namespace engine {
class Input;
}

namespace game::drivetrain {

class CarController;

class Inputs {
public:
    float xAxis = 0.0f;      ///< steering, -1 left .. +1 right
    float yAxis = 0.0f;      ///< throttle, -1 backwards .. +1 forwards
    float direction = 0.0f;  ///< sign of yAxis: -1, 0 or +1

    float keySteerRampS = 0.45f;    ///< seconds for a held steer key to reach full lock
    float keySteerReturnS = 0.12f;  ///< seconds from full lock back to centre once let go
    float keyThrottleRampS = 0.5f;  ///< seconds for a held throttle key to open fully

    // On-screen controls of a phone, held or pressed by their buttons.
    bool throttlePedal = false;  ///< forwards at full throttle while held
    bool brakePedal = false;     ///< brakes as Space does while held

    /// Frame update: remembers the presses of this frame until a step takes them.
    void record(const engine::Input& input);

    /// Physics step: samples the axes and applies the recorded presses once.
    void Main(CarController& controller);

private:
    float keySteer_ = 0;     ///< the steer keys' eased share of xAxis
    float keyThrottle_ = 0;  ///< the throttle keys' eased share of yAxis
    bool awdPressed_ = false;
    bool absPressed_ = false;
    bool brakePressed_ = false;   ///< a brake tap shorter than a step still brakes one step
    bool brakeHeldSeen_ = false;  ///< a step saw the brake held since the last frame update
};

}  // namespace game::drivetrain
