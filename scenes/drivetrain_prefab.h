#pragma once
// The sandbox's vehicles, shared by the scene, its tests and its benchmark: a 4×4 pickup, a
// light rear-drive coupe with a turbo, a heavy three-axle truck, and a two-axle trailer. Each
// is a rigid body tagged "Vehicle" with a CarController over its wheel colliders, wheel
// meshes, rear lights, exhaust smoke and engine (and turbo) sounds, built from their tuning
// (scenes/drivetrain_tuning.h).

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "scenes/drivetrain_tuning.h"

namespace game {

/// Builds a vehicle standing on height `groundY` at (x, z), facing `headingDeg` about up.
/// `dressed` adds the meshes, lights, smoke and sounds (off for bare physics runs).
engine::GameObject& buildDrivetrainVehicle(engine::Scene& scene,
                                           const DrivetrainVehicleTuning& tuning,
                                           engine::Vec3 position, float headingDeg = 0.0f,
                                           bool dressed = true);

/// Couples the trailer to the tractor's hitch, standing behind it.
engine::GameObject& buildDrivetrainTrailer(engine::Scene& scene, engine::GameObject& tractor,
                                           const DrivetrainVehicleTuning& tractorTuning,
                                           const DrivetrainTrailerTuning& trailer,
                                           bool dressed = true);

}  // namespace game
