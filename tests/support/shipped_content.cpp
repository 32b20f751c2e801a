#include "tests/support/shipped_content.h"

#include <gtest/gtest.h>

#include <vector>

namespace testing_support {

std::string assetsDir() {
    return std::string(SWITCHBACK_SOURCE_DIR) + "/assets";
}

const std::vector<game::BusModel>& shippedBuses() {
    static const auto buses = game::loadAllBuses(assetsDir() + "/buses");
    static const std::vector<game::BusModel> none;
    EXPECT_TRUE(buses.ok()) << buses.error.message();
    return buses.ok() ? *buses.value : none;
}

const game::BusModel& shippedBus(int number) {
    static const game::BusModel none;
    const auto& buses = shippedBuses();
    if (number < 1 || number > int(buses.size())) {
        ADD_FAILURE() << "no shipped bus " << number;
        return none;
    }
    return buses[size_t(number - 1)];
}

}  // namespace testing_support
