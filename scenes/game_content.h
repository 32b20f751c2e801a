#pragma once
// What the scenes are built from: the career levels, the five buses, the drivetrain sandbox's
// vehicles, the light car on the bus rig, the particle effects and the graphics quality presets,
// read from assets/
// at start-up; the levels' terrains (generated when a scene first needs them, then kept for the
// run), and what the command line asked for.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/particle_presets.h"
#include "engine/render/quality_settings.h"
#include "rules/level_layout.h"
#include "scenes/bus_model.h"
#include "scenes/drivetrain_tuning.h"
#include "scenes/environment_look.h"
#include "world/terrain.h"

namespace game {

/// The command line's say in how a level starts (0 / false: not given).
struct LaunchOptions {
    int level = 0;             ///< 1..10: start this level, as a test level would
    int bus = 0;               ///< 1..5
    bool autoplay = false;     ///< the built-in driver drives
    bool humanDriver = false;  ///< with `autoplay`: the driver limited as a person is drives
};

class GameContent {
public:
    /// Reads every level from `assetsDir`/levels, the five buses from `assetsDir`/buses, the
    /// sandbox's vehicles from `assetsDir`/drivetrain, the light car from `assetsDir`/rigs,
    /// the quality presets from `assetsDir`/quality (registerScenes installs them in the
    /// engine's QualitySettings), the particle effects from `assetsDir`/particles and the
    /// environments from `assetsDir`/environments.
    /// False with `error` set to one line naming file, field and reason when a file is bad;
    /// nothing is kept or installed then.
    bool load(const std::string& assetsDir, std::string& error);
    /// Levels, buses and vehicles made in code (tests).
    void setLevels(std::vector<LevelLayout> levels);
    void setBuses(std::vector<BusModel> buses) { buses_ = std::move(buses); }
    void setEnvironments(std::vector<EnvironmentLook> e) { environments_ = std::move(e); }
    void setDrivetrain(DrivetrainFleet fleet) { drivetrain_ = std::move(fleet); }

    const std::vector<LevelLayout>& levels() const { return levels_; }
    const std::vector<BusModel>& buses() const { return buses_; }
    /// The model of bus `number` (1..5); another number is a programmer error (the nearest
    /// bus is used).
    const BusModel& bus(int number) const;
    /// The look of environment `number` (1..kEnvironmentCount); the nearest one for a number
    /// out of range, and the default look when none were read (tests).
    const EnvironmentLook& environment(int number) const;
    /// The sandbox's vehicles; none loaded is a programmer error (vehicles of the defaults,
    /// with no axles, are used).
    const DrivetrainFleet& drivetrain() const;
    /// The 1.3 t hatchback on the bus rig, for checking the tyre model at the light end.
    const engine::BusRigTuning& lightCar() const { return lightCar_; }
    /// The particle effects, which registering the scenes installs in the engine.
    const engine::ParticlePresets& particles() const { return particles_; }
    /// The quality presets read by load; none for content made in code.
    const std::optional<engine::QualitySettings::Presets>& qualityPresets() const {
        return quality_;
    }
    /// The terrain of level `index` (0-based), generated on first use.
    std::shared_ptr<const TerrainData> terrain(size_t index);

    LaunchOptions launch;

private:
    std::vector<LevelLayout> levels_;
    std::vector<BusModel> buses_;
    std::vector<EnvironmentLook> environments_;
    std::optional<DrivetrainFleet> drivetrain_;
    engine::BusRigTuning lightCar_;
    engine::ParticlePresets particles_;
    std::optional<engine::QualitySettings::Presets> quality_;
    std::vector<std::shared_ptr<const TerrainData>> terrains_;
};

/// The assets folder: $SWITCHBACK_ASSETS, else assets/ beside the program, else the installed
/// share/switchback/assets beside the program's bin/ folder. Empty when none is found.
std::string findAssetsDir(const std::string& programPath);

}  // namespace game
