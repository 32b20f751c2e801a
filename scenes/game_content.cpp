/*
 * Holds the content the scenes draw on and finds the folder it is read from. load reads each kind
 * into a local and stores them all only after the last has succeeded. Terrains are made later, on
 * request, in a cache that runs parallel to the levels, so levels must be replaced through
 * setLevels. The lookups for buses, environments and vehicles return references, falling back to
 * static defaults when nothing is loaded.
 */
#include "scenes/game_content.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "rules/game_constants.h"

namespace game {

bool GameContent::load(const std::string& assetsDir, std::string& error) {
    auto levels = loadAllLevels(assetsDir + "/levels");
    if (!levels) {
        error = levels.error.message();
        return false;
    }
    // Every career level must be there: a gap would shift the later ones down and play another.
    if (int(levels.value->size()) < codes::kLevelCount) {
        // Levels count up from 1, so the first one absent is the count plus one: with 7 read, the
        // message names level08.json.
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.json", int(levels.value->size()) + 1);
        error = assetsDir + "/levels/" + name + ": is missing (the game needs levels 1 to " +
                std::to_string(codes::kLevelCount) + ")";
        return false;
    }
    auto buses = loadAllBuses(assetsDir + "/buses");
    if (!buses) {
        error = buses.error.message();
        return false;
    }
    auto fleet = loadDrivetrainFleet(assetsDir + "/drivetrain");
    if (!fleet) {
        error = fleet.error.message();
        return false;
    }
    auto car = loadRigTuning(assetsDir + "/rigs/car.json");
    if (!car) {
        error = car.error.message();
        return false;
    }
    auto quality = engine::loadQualityPresets(assetsDir + "/quality/presets.json");
    if (!quality) {
        error = quality.error.message();
        return false;
    }
    auto particles = engine::loadParticlePresets(assetsDir + "/particles");
    if (!particles) {
        error = particles.error.message();
        return false;
    }
    auto environments = loadAllEnvironments(assetsDir + "/environments");
    if (!environments) {
        error = environments.error.message();
        return false;
    }
    // Nothing before this point touches a member, so a failed load leaves earlier content as it
    // was. New kinds of content should be read above and stored here.
    setLevels(std::move(*levels.value));
    setBuses(std::move(*buses.value));
    setEnvironments(std::move(*environments.value));
    setDrivetrain(std::move(*fleet.value));
    lightCar_ = std::move(*car.value);
    particles_ = *particles.value;
    quality_ = *quality.value;
    return true;
}

const DrivetrainFleet& GameContent::drivetrain() const {
    if (!drivetrain_) {
        engine::reportProgrammerError("content", "no drivetrain vehicles loaded");
        // Static, so the returned reference stays valid after the call.
        static const DrivetrainFleet none;
        return none;
    }
    return *drivetrain_;
}

void GameContent::setLevels(std::vector<LevelLayout> levels) {
    levels_ = std::move(levels);
    // One empty slot per level. This keeps terrain() within bounds and drops terrains generated
    // from the previous levels.
    terrains_.assign(levels_.size(), nullptr);
}

const BusModel& GameContent::bus(int number) const {
    // Handled first because clamp needs its upper bound to be no less than 1.
    if (buses_.empty()) {
        engine::reportProgrammerError("content", "no buses loaded");
        static const BusModel standard;
        return standard;
    }
    if (number < 1 || number > int(buses_.size()))
        engine::reportProgrammerError("content", "no bus number " + std::to_string(number));
    // With five buses, number 7 is reported and then gives bus 5, at index 4; number 0 gives bus
    // 1.
    return buses_[size_t(std::clamp(number, 1, int(buses_.size())) - 1)];
}

const EnvironmentLook& GameContent::environment(int number) const {
    static const EnvironmentLook standard;
    if (environments_.empty()) return standard;
    // Clamps like bus(), but without reporting an out-of-range number.
    return environments_[size_t(std::clamp(number, 1, int(environments_.size())) - 1)];
}

// Null for an index past the last level. The first call for a level pays for generating it; later
// calls share the same object, which callers may keep even after setLevels clears the cache.
std::shared_ptr<const TerrainData> GameContent::terrain(size_t index) {
    if (index >= levels_.size()) return nullptr;
    if (!terrains_[index])
        terrains_[index] =
            std::make_shared<const TerrainData>(generateLevelTerrain(levels_[index]));
    return terrains_[index];
}

std::string findAssetsDir(const std::string& programPath) {
    namespace fs = std::filesystem;
    // A non-empty variable wins outright and is returned without looking for a levels folder in
    // it; an empty one counts as unset.
    if (const char* env = std::getenv("SWITCHBACK_ASSETS"); env && *env) return env;
    std::error_code ec;
    // The running program's own file, wherever it was started from; else what it was called.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Reached where /proc/self/exe can't be read, as on systems other than Linux.
    if (ec || exe.empty()) exe = fs::weakly_canonical(fs::path(programPath), ec);
    const fs::path bin = exe.parent_path();
    // For /opt/game/bin/prog this tries /opt/game/bin/assets, then
    // /opt/game/share/switchback/assets. Looking for "levels" inside skips a folder that merely
    // has the right name.
    for (const fs::path& dir :
         {bin / "assets", bin.parent_path() / "share" / "switchback" / "assets"})
        if (fs::is_directory(dir / "levels", ec)) return dir.string();
    return {};
}

}  // namespace game
