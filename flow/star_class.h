#pragma once
// The star rating of a finished level: 3 for at least `fScore` seconds left, 2 from `sScore`,
// 1 from `tScore`, none below. The stored count under "level<n>stars" is the best ever earned:
// stars are only ever raised.

namespace engine {
class ProgressStore;
}

namespace game {

class StarClass {
public:
    /// Rates level `levelno` finished with `score` seconds left and stores the count if it is
    /// higher than the stored one; a time exactly on a threshold earns the higher count.
    static void SetStars(engine::ProgressStore& store, int levelno, float score, float fScore,
                         float sScore, float tScore);
};

}  // namespace game
