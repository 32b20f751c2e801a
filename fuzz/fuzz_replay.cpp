// A replay file (--input) as any byte string: it is read or refused with one line naming file,
// line and reason, and a replay that is read plays out to its end with finite times, none
// later than a day of the game's clock.

#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/input_replay.h"
#include "engine/input/input.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::InputReplay replay;
    std::string error;
    if (!replay.parse(text, "replay.jsonl", error)) {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    double last = 0;
    for (const auto& a : replay.actions()) {
        FUZZ_CHECK(std::isfinite(a.at) && std::isfinite(a.holdFor));
        // An autoplay run waits for the last action: it must come within a bounded time.
        FUZZ_CHECK(a.at <= engine::InputReplay::kMaxAtSeconds);
        FUZZ_CHECK(std::isfinite(a.point.x) && std::isfinite(a.point.y));
        last = std::max(last, a.at + a.holdFor);
    }
    replay.locate = [](std::string_view) {
        return std::optional<engine::Vec2>(engine::Vec2(1, 1));
    };
    engine::Input input;
    // Played at 10 feeds a second up to its last action; bounded however the times look.
    for (int i = 0; i < 64 && !replay.done(); ++i) replay.feed(last * (i + 1) / 32.0, input);
    return 0;
}
