#include "scenes/game_content.h"

#include <cstdlib>
#include <filesystem>

namespace game {

bool GameContent::load(const std::string& assetsDir, std::string& error) {
    auto result = loadAllLevels(assetsDir + "/levels");
    if (!result) {
        error = result.error.message();
        return false;
    }
    setLevels(std::move(*result.value));
    return true;
}

void GameContent::setLevels(std::vector<LevelLayout> levels) {
    levels_ = std::move(levels);
    terrains_.assign(levels_.size(), nullptr);
}

std::shared_ptr<const TerrainData> GameContent::terrain(size_t index) {
    if (index >= levels_.size()) return nullptr;
    if (!terrains_[index])
        terrains_[index] =
            std::make_shared<const TerrainData>(generateLevelTerrain(levels_[index]));
    return terrains_[index];
}

std::string findAssetsDir(const std::string& programPath) {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("SWITCHBACK_ASSETS"); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::weakly_canonical(fs::path(programPath), ec);
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets" / "levels", ec)) return (dir / "assets").string();
        if (dir.has_parent_path() && dir.parent_path() == dir) break;
    }
    return std::string(SWITCHBACK_SOURCE_DIR) + "/assets";
}

}  // namespace game
