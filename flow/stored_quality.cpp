/*
 * Looks for the graphics setting in the progress file, then its backup, and maps it to a quality
 * level.
 */
#include "flow/stored_quality.h"

#include "engine/store/store_file.h"
#include "rules/game_constants.h"

namespace game {

int storedQualityLevel(const std::string& progressPath) {
    int graphic = codes::kGraphicLow;
    for (const std::string& path : {progressPath, engine::StoreFile::backupPath(progressPath)}) {
        const auto read = engine::StoreFile::read(path);
        if (read.status != engine::StoreFile::ReadStatus::Ok) continue;
        for (const auto& [key, value] : read.document.values)
            if (key == keys::kGraphic && value.type == engine::StoreType::Int) graphic = value.i;
        // The first file that reads Ok decides, even without the key, which leaves low.
        break;
    }
    return qualityLevelForGraphic(graphic);
}

}  // namespace game
