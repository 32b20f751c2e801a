#pragma once
// What makes each of the drivetrain sandbox's vehicles feel like itself: the pickup, the
// coupe, the truck and the trailer the pickup tows. Read from assets/drivetrain/*.json (format
// in assets/drivetrain/README.md) and validated on load; a bad file is refused with one line
// naming the file, the field and the reason.

#include <string>
#include <vector>

#include "engine/core/load_result.h"
#include "engine/core/math.h"

namespace game {

struct DrivetrainAxleTuning {
    float z = 0.0f;           ///< metres ahead of the body's centre
    bool motor = true;        ///< powered
    bool steering = false;    ///< steers
    float steerCoeff = 0.0f;  ///< multiplier on the steering angle
};

/// What makes one vehicle feel like itself. Every value has its unit.
struct DrivetrainVehicleTuning {
    std::string name;
    engine::Vec4 color{0.8f, 0.2f, 0.1f, 1};
    float mass = 1500.0f;                     ///< kg
    engine::Vec3 bodySize{1.8f, 1.2f, 4.5f};  ///< metres, the collision box
    float clearance = 0.35f;                  ///< metres from the ground to the box
    float centerOfMassHeight = 0.5f;          ///< metres above the ground
    float track = 1.55f;                      ///< metres between left and right wheels
    float wheelRadius = 0.34f;                ///< metres
    float wheelMass = 20.0f;                  ///< kg
    float suspensionDistance = 0.2f;          ///< metres of travel
    float spring = 40000.0f;                  ///< N/m per wheel
    float damper = 4000.0f;                   ///< N·s/m per wheel
    float grip = 1.0f;                        ///< peak tyre friction
    std::vector<DrivetrainAxleTuning> axles;
    float maxRpm = 4200.0f, minRpm = 700.0f;                  ///< rpm
    std::vector<float> powerKw{0, 30, 60, 80, 95, 105, 100};  ///< kW every 1000 rpm
    bool turbo = false;
    float turboStartRpm = 0.0f;       ///< rpm
    float turboPowerModifier = 0.3f;  ///< extra torque fraction at full boost
    std::vector<float> gearRatios{-6, 0, 7, 5, 3.7f, 3, 2.6f};
    float finalGearRatio = 3.7f;
    int shiftUpRpm = 2700, shiftDownRpm = 1400;  ///< rpm
    float maxBrakeTorque = 30000.0f;             ///< N·m over all wheels
    float maxSteeringAngle = 42.0f;              ///< degrees
    float hitchZ = 0.0f;                         ///< metres: tow hitch behind the centre (0: none)
};

/// The trailer the pickup tows: a box on its axles behind a drawbar.
struct DrivetrainTrailerTuning {
    float mass = 800.0f;                       ///< kg
    engine::Vec3 bodySize{1.9f, 1.1f, 3.2f};   ///< metres, the collision box
    float clearance = 0.5f;                    ///< metres from the ground to the box
    engine::Vec3 centerOfMass{0, 0.7f, 0.1f};  ///< metres, from the ground under the centre
    float drawbar = 1.6f;                      ///< metres from the hitch to the box's front
    float hitchHeight = 0.55f;                 ///< metres above the ground
    std::vector<float> axleZ{0.55f, -0.55f};   ///< metres ahead of the box's centre
    float track = 1.7f;                        ///< metres between left and right wheels
    float wheelRadius = 0.36f;                 ///< metres
    float wheelMass = 20.0f;                   ///< kg
    float suspensionDistance = 0.2f;           ///< metres of travel
    float spring = 30000.0f;                   ///< N/m per wheel
    float damper = 3000.0f;                    ///< N·s/m per wheel
    float grip = 1.0f;                         ///< peak tyre friction
};

/// The sandbox's vehicles: the pickup (which tows the trailer), the coupe and the truck.
struct DrivetrainFleet {
    DrivetrainVehicleTuning pickup, coupe, truck;
    DrivetrainTrailerTuning trailer;
};

/// Reads and validates one vehicle file.
engine::LoadResult<DrivetrainVehicleTuning> loadDrivetrainVehicle(const std::string& path);
/// Same, from text already read; `file` names it in errors.
engine::LoadResult<DrivetrainVehicleTuning> parseDrivetrainVehicle(const std::string& text,
                                                                   const std::string& file);
/// Reads and validates the trailer's file.
engine::LoadResult<DrivetrainTrailerTuning> loadDrivetrainTrailer(const std::string& path);
/// Same, from text already read; `file` names it in errors.
engine::LoadResult<DrivetrainTrailerTuning> parseDrivetrainTrailer(const std::string& text,
                                                                   const std::string& file);
/// Reads pickup.json, coupe.json, truck.json and trailer.json from `dir`: all four.
engine::LoadResult<DrivetrainFleet> loadDrivetrainFleet(const std::string& dir);

}  // namespace game
