#pragma once
// The drivetrain sandbox: rolling country with a long flat test pad running north (+Z) into
// a slope, the pickup with its trailer, the coupe and the truck on the pad, the orbit camera
// on the pickup, the dashboard, and click-to-drive. With `autoplay` the built-in driver runs
// its programme with the driven vehicle and the program quits when it is done.

#include "engine/core/scene.h"
#include "scenes/drivetrain_tuning.h"

namespace game {

/// Where the sandbox's ground is: metres.
struct DrivetrainGround {
    static constexpr float kPadHalfWidth = 40.0f;  ///< flat either side of x = 0
    static constexpr float kSlopeStart = 0.0f;     ///< z where the pad ends and the climb starts
    static constexpr float kSlopeEnd = 80.0f;      ///< z of the top
    static constexpr float kSlopeRise = 16.0f;     ///< metres climbed
    static constexpr float kStartZ = -280.0f;      ///< where the vehicles stand
    /// Ground height at world (x, z).
    static float heightAt(float x, float z);
};

void buildDrivetrainScene(engine::Scene& scene, const DrivetrainFleet& fleet, bool autoplay);

}  // namespace game
