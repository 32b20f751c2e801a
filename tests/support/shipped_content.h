#pragma once
// The content the game ships with, read from the source tree's assets/ once per test program.

#include <string>
#include <vector>

#include "scenes/bus_model.h"

namespace testing_support {

/// The source tree's assets folder.
std::string assetsDir();
/// The five shipped buses; a bad bus file fails the calling test.
const std::vector<game::BusModel>& shippedBuses();
/// Shipped bus `number` (1..5).
const game::BusModel& shippedBus(int number);

}  // namespace testing_support
