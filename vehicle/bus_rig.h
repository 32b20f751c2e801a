#pragma once
// Builds a drivable bus from a tuning: the root carries the rigid body and the vehicle
// component, a child "Body" (tagged "Player") the shell collider, and one child per wheel
// with its wheel collider and a visual child (four wheels, or six with a tandem rear axle).
// The level scenes and the tests share it.

#include <string>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Scene;

struct BusRigTuning {
    std::string name = "Bus";          ///< root object name
    std::string tag = "Bus";           ///< root object tag
    float mass = 12000.0f;             ///< kg
    Vec3 bodySize{2.5f, 2.8f, 11.5f};  ///< shell box: width, height, length, metres
    float bodyClearance = 0.55f;       ///< shell bottom above the ground at rest, metres
    float centerOfMassHeight = 1.0f;   ///< above the ground at rest, metres
    float wheelBase = 6.0f;            ///< front to rear axle, metres
    float track = 2.2f;                ///< left to right wheel centres, metres
    float wheelRadius = 0.5f;          ///< metres
    float wheelMass = 100.0f;          ///< kg per wheel
    float suspensionDistance = 0.3f;   ///< metres of travel
    float spring = 300000.0f;          ///< N/m per wheel
    float damper = 30000.0f;           ///< N·s/m per wheel
    float grip = 1.0f;                 ///< peak tyre friction, both directions
    float maxSteerAngleDeg = 35.0f;    ///< degrees at full lock
    float fullLockPull = 4.5f;         ///< m/s² sideways a full lock asks for at speed
    float maxBrakeTorque = 16000.0f;   ///< N·m per wheel
    float maxDriveForce = 30000.0f;    ///< N at full throttle, all driven wheels together
    float topSpeed = 25.0f;            ///< m/s
    bool rearWheelDrive = true;        ///< else front-wheel drive
    float tandemSpacing =
        0.0f;  ///< metres behind the rear axle of a second, driven rear axle; 0 = none
};

/// A bus standing on its wheels at `position` (ground under its centre), facing `rotation`.
GameObject& buildBusRig(Scene& scene, const Vec3& position, const Quat& rotation,
                        const BusRigTuning& tuning = {});

}  // namespace engine
