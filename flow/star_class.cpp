/*
 * Tests the score against the thresholds from the highest down, so at most one count is written
 * per call.
 */
#include "flow/star_class.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/store/progress_store.h"
#include "rules/game_constants.h"

namespace game {

void StarClass::SetStars(engine::ProgressStore& store, int levelno, float score, float fScore,
                         float sScore, float tScore) {
    std::ostringstream line;
    line << "level : " << levelno << " Time : " << score << " f : " << fScore << " s : " << sScore
         << " t : " << tScore;
    engine::logInfo("stars", line.str());
    const std::string key = keys::levelStars(levelno);
    // A level with no stored count reads as 0, which passes both guards below.
    const int s = store.getInt(key, 0);
    if (score >= fScore) {
        store.setInt(key, 3);
        engine::logInfo("stars", "3 Stars");
    } else if (score >= sScore && s <= 2) {
        // With thresholds 60, 40 and 20, a score of 45 after an earlier 3 writes nothing.
        store.setInt(key, 2);
        engine::logInfo("stars", "2 Stars");
    } else if (score < sScore && score >= tScore && s <= 1) {
        store.setInt(key, 1);
        engine::logInfo("stars", "1 Stars");
    }
}

}  // namespace game
