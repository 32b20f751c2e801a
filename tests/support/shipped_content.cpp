/*
 * Reads the shipped assets from the source tree and hands them to tests by const reference. Each
 * load result sits in a function-local static, so the files are read once per process and the
 * references last until exit. The check on that result runs on every call, so each test that asks
 * for refused content fails, not just the first. launchLikeTheProgram takes another path: it fills
 * the caller's GameContent and registers sounds and scenes from there.
 */
#include "tests/support/shipped_content.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "rules/run_state.h"
#include "scenes/game_content.h"
#include "scenes/register_scenes.h"
#include "scenes/sound_recipes.h"

namespace testing_support {

std::string assetsDir() {
    return std::string(SWITCHBACK_SOURCE_DIR) + "/assets";
}

const std::vector<game::BusModel>& shippedBuses() {
    static const auto buses = game::loadAllBuses(assetsDir() + "/buses");
    static const std::vector<game::BusModel> none;
    EXPECT_TRUE(buses.ok()) << buses.error.message();
    return buses.ok() ? *buses.value : none;
}

const game::BusModel& shippedBus(int number) {
    static const game::BusModel none;
    const auto& buses = shippedBuses();
    // Numbers start at 1, so bus 1 is buses[0]. After a refused load the list is empty, and any
    // number ends here with a second failure.
    if (number < 1 || number > int(buses.size())) {
        ADD_FAILURE() << "no shipped bus " << number;
        return none;
    }
    return buses[size_t(number - 1)];
}

namespace {

/// The shipped value of one file, read once; a refusal fails the calling test and gives the
/// defaults.
template <class T, class Load>
const T& shipped(const std::string& path, Load&& load) {
    // One static exists per pair of T and Load types, so path counts on the first call only; give
    // each such pair a single path.
    static const auto result = load(path);
    static const T none{};
    EXPECT_TRUE(result.ok()) << result.error.message();
    return result.ok() ? *result.value : none;
}

}  // namespace

const game::DrivetrainFleet& shippedDrivetrain() {
    return shipped<game::DrivetrainFleet>(assetsDir() + "/drivetrain", game::loadDrivetrainFleet);
}

const engine::BusRigTuning& shippedLightCar() {
    return shipped<engine::BusRigTuning>(assetsDir() + "/rigs/car.json", game::loadRigTuning);
}

const engine::QualitySettings::Presets& shippedQualityPresets() {
    return shipped<engine::QualitySettings::Presets>(assetsDir() + "/quality/presets.json",
                                                     engine::loadQualityPresets);
}

void useShippedQualityPresets(engine::Engine& eng) {
    eng.service<engine::QualitySettings>().setPresets(shippedQualityPresets());
}

const engine::ParticlePresets& shippedParticles() {
    return shipped<engine::ParticlePresets>(assetsDir() + "/particles",
                                            engine::loadParticlePresets);
}

void useShippedParticles(engine::Engine& eng) {
    eng.service<engine::ParticleLooks>().presets = shippedParticles();
}

bool launchLikeTheProgram(engine::Engine& eng, game::GameContent& content, int level, int bus,
                          std::string& error) {
    engine::setProgrammerErrorsFatal(true);
    game::runState(eng).timeMode = true;
    // A refusal returns before any sound or scene is registered, but fatal errors and time mode
    // stay switched on.
    if (!content.load(assetsDir(), error)) return false;
    content.launch = {level, bus, true};
    game::registerSounds(eng.resources());
    game::registerScenes(eng, content);
    return true;
}

}  // namespace testing_support
