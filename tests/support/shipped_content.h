#pragma once
// The content the game ships with, read from the source tree's assets/ once per test program.

#include <string>

#include "scenes/bus_model.h"

namespace testing_support {

/// The source tree's assets folder.
std::string assetsDir();
/// Shipped bus `number` (1..5); a bad bus file fails the calling test.
const game::BusModel& shippedBus(int number);

}  // namespace testing_support
