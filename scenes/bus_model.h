#pragma once
// The five buses the player can drive, as a designer tunes them: each one's physics rig, paint
// and camera points. Read from assets/buses/busNN.json (format in assets/buses/README.md) and
// validated on load; a bad file is refused with one line naming the file, the field and the
// reason.

#include <array>
#include <string>
#include <vector>

#include "engine/core/load_result.h"
#include "engine/core/math.h"
#include "vehicle/bus_rig.h"
#include "vehicle/view_defaults.h"

namespace game {

/// A fixed driver view of the camera button: a point riding on the bus.
struct BusViewPoint {
    std::string name;          ///< object name under the bus root
    engine::Vec3 position{0};  ///< metres in the bus's frame (+Z forward, y from the ground)
    engine::Vec3 eulerDeg{0};  ///< degrees, pitch down positive
};

/// Where the cameras sit on a bus; taken over by the camera rig when the bus gets the controls.
struct BusCamera {
    engine::Vec3 lookAt{0, 2.3f, 0};    ///< metres in the bus's frame: the chase camera aims here
    std::array<BusViewPoint, 3> views;  ///< fixed views 1..3 (cab, bumper, rear)
    float distanceM = engine::ViewDefaults::kDistanceM;        ///< chase distance, metres
    float heightM = engine::ViewDefaults::kHeightM;            ///< chase height, metres
    float dampingPerS = engine::ViewDefaults::kDampingPerS;    ///< chase swing rate, per second
    float minDistanceM = engine::ViewDefaults::kMinDistanceM;  ///< closest orbit zoom, metres
    float minHeightDeg = engine::ViewDefaults::kMinHeightDeg;  ///< lowest orbit angle, degrees
};

/// How one of the five buses is built: its rig tuning, its paint and its camera points.
struct BusModel {
    int number = 1;                                    ///< 1..5, the stored "SelectedBus"
    std::string title = "City bus";                    ///< shown in the garage
    engine::BusRigTuning rig;                          ///< physics shell, wheels, drive
    engine::Vec4 bodyColor{0.85f, 0.18f, 0.12f, 1};    ///< paint, linear RGBA 0..1
    engine::Vec4 stripeColor{0.95f, 0.95f, 0.95f, 1};  ///< the livery's band, linear RGBA
    engine::Vec4 roofColor{0.92f, 0.92f, 0.9f, 1};     ///< the roof, linear RGBA
    float driveForceScale = 1.0f;  ///< drive force relative to the 30 kN standard
    BusCamera camera;
};

/// Newtons of drive force at full throttle of the standard city bus.
inline constexpr float kStandardDriveForce = 30000.0f;

/// Reads and validates one bus file.
engine::LoadResult<BusModel> loadBusModel(const std::string& path);
/// Same, from text already read; `file` names it in errors.
engine::LoadResult<BusModel> parseBusModel(const std::string& text, const std::string& file);
/// Reads and validates a rig file: a vehicle on the bus rig outside the garage
/// (assets/rigs/README.md).
engine::LoadResult<engine::BusRigTuning> loadRigTuning(const std::string& path);
/// Same, from text already read; `file` names it in errors.
engine::LoadResult<engine::BusRigTuning> parseRigTuning(const std::string& text,
                                                        const std::string& file);
/// Reads bus01.json … bus05.json from `dir`: all five, each numbered as its file.
engine::LoadResult<std::vector<BusModel>> loadAllBuses(const std::string& dir);

}  // namespace game
