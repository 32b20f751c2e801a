#pragma once
// What the scenes are built from: the career levels read from assets/ at start-up, their
// terrains (generated when a scene first needs them, then kept for the run), and what the
// command line asked for.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/level_layout.h"
#include "world/terrain.h"

namespace game {

/// The command line's say in how a level starts (0 / false: not given).
struct LaunchOptions {
    int level = 0;          ///< 1..10: start this level, as a test level would
    int bus = 0;            ///< 1..5
    bool autoplay = false;  ///< the built-in driver drives
};

class GameContent {
public:
    /// Reads every level from `assetsDir`/levels. False with `error` set to one line naming
    /// file, field and reason when a file is bad.
    bool load(const std::string& assetsDir, std::string& error);
    /// Levels made in code (tests).
    void setLevels(std::vector<LevelLayout> levels);

    const std::vector<LevelLayout>& levels() const { return levels_; }
    /// The terrain of level `index` (0-based), generated on first use.
    std::shared_ptr<const TerrainData> terrain(size_t index);

    LaunchOptions launch;

private:
    std::vector<LevelLayout> levels_;
    std::vector<std::shared_ptr<const TerrainData>> terrains_;
};

/// The assets folder: $SWITCHBACK_ASSETS, else assets/ beside the program's folder (a build
/// tree inside the source tree), else the source tree's assets/.
std::string findAssetsDir(const std::string& programPath);

}  // namespace game
