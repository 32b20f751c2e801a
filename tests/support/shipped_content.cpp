#include "tests/support/shipped_content.h"

#include <gtest/gtest.h>

#include <vector>

namespace testing_support {

std::string assetsDir() {
    return std::string(SWITCHBACK_SOURCE_DIR) + "/assets";
}

const game::BusModel& shippedBus(int number) {
    static const auto buses = game::loadAllBuses(assetsDir() + "/buses");
    static const game::BusModel none;
    EXPECT_TRUE(buses.ok()) << buses.error.message();
    if (!buses.ok() || number < 1 || number > int(buses.value->size())) {
        ADD_FAILURE() << "no shipped bus " << number;
        return none;
    }
    return (*buses.value)[size_t(number - 1)];
}

}  // namespace testing_support
