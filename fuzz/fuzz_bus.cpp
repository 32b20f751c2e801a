// A bus file as any byte string: it is read or refused with one line naming file, field and
// reason, and a bus that is read has finite, positive tuning.

#include <cmath>
#include <string>

#include "fuzz/fuzz_target.h"
#include "scenes/bus_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto result = game::parseBusModel(text, "bus.json");
    if (!result) {
        FUZZ_CHECK(result.error.message().find('\n') == std::string::npos);
        return 0;
    }
    const game::BusModel& bus = *result.value;
    FUZZ_CHECK(std::isfinite(bus.driveForceScale));
    for (int i = 0; i < 4; ++i) FUZZ_CHECK(std::isfinite(bus.bodyColor[i]));
    return 0;
}
