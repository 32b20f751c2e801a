#pragma once
// How a level scene turns the saved level and bus into the ones it plays. Every part of the
// scene (world, label, clock, bus, mirror, lights) goes through here, so they never disagree.
// Next on the last level leaves 11 in "CurrentLevel": 11 or more plays the last level, less
// than 1 the first. A bus number other than 1..5 means bus 1.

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
