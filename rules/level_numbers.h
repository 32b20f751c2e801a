#pragma once
// The one rule by which every part of a level scene reads the stored level and bus, so world,
// label, clock, bus, mirror and lights always belong together. "CurrentLevel" holds 11 after
// Next on the last level: that, and anything above, plays the last level; anything below 1
// plays the first. A bus number outside 1..5 drives bus 1.

#include <algorithm>

#include "rules/game_constants.h"

namespace game {

inline constexpr int kBusChoices = 5;

/// The level a scene plays for a stored "CurrentLevel" of `stored`, given `levelCount` levels.
inline int playedLevel(int stored, int levelCount = codes::kLevelCount) {
    return std::clamp(stored, 1, std::max(1, levelCount));
}

/// The bus a scene drives for a stored "SelectedBus" of `stored`.
inline int playedBus(int stored) {
    return stored >= 1 && stored <= kBusChoices ? stored : 1;
}

}  // namespace game
