#pragma once
// The content the game ships with, read from the source tree's assets/ once per test program.

#include <string>
#include <vector>

#include "engine/render/particle_presets.h"
#include "engine/render/quality_settings.h"
#include "scenes/bus_model.h"
#include "scenes/drivetrain_tuning.h"

namespace engine {
class Engine;
}
namespace game {
class GameContent;
}

namespace testing_support {

/// The source tree's assets folder.
std::string assetsDir();
/// The five shipped buses; a bad bus file fails the calling test.
const std::vector<game::BusModel>& shippedBuses();
/// Shipped bus `number` (1..5).
const game::BusModel& shippedBus(int number);
/// The drivetrain sandbox's three shipped vehicles; a bad file fails the calling test.
const game::DrivetrainFleet& shippedDrivetrain();
/// The shipped light car on the bus rig.
const engine::BusRigTuning& shippedLightCar();
/// The shipped quality presets; a bad file fails the calling test.
const engine::QualitySettings::Presets& shippedQualityPresets();
/// Installs the shipped quality presets in `eng`, as registering the scenes does.
void useShippedQualityPresets(engine::Engine& eng);
/// The shipped particle effects; a bad file fails the calling test.
const engine::ParticlePresets& shippedParticles();
/// Installs the shipped particle effects in `eng`, as registering the scenes does.
void useShippedParticles(engine::Engine& eng);
/// Readies `eng` as the program does for `level` with `bus` under the built-in driver: a
/// fresh run state in time mode, programmer errors fatal, the shipped content loaded into
/// `content` (which must outlive `eng`'s scenes), the synthesised clips and the game's scenes
/// registered. False, with the reason in `error`, when the content is refused.
bool launchLikeTheProgram(engine::Engine& eng, game::GameContent& content, int level, int bus,
                          std::string& error);

}  // namespace testing_support
