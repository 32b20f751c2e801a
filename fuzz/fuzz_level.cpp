// A level file as any byte string: it is read or refused with one line naming file, field and
// reason, and a level that is read can be driven: its route queries stay finite.

#include <cmath>
#include <string>

#include "fuzz/fuzz_target.h"
#include "level/level_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto result = game::parseLevelLayout(text, "level.json");
    if (!result) {
        const std::string line = result.error.message();
        FUZZ_CHECK(!result.error.reason.empty());
        FUZZ_CHECK(line.find('\n') == std::string::npos);
        return 0;
    }
    const game::LevelLayout& L = *result.value;
    const float length = L.routeLength();
    FUZZ_CHECK(std::isfinite(length));
    for (float d : {0.0f, length * 0.5f, length}) {
        const engine::Vec2 p = L.pointAtDistance(d);
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
        const engine::Vec2 t = L.tangentAtDistance(d);
        FUZZ_CHECK(std::isfinite(t.x) && std::isfinite(t.y));
        FUZZ_CHECK(std::isfinite(L.curvatureAt(d)));
        FUZZ_CHECK(std::isfinite(L.recommendedSpeedAhead(d)));
        const game::RouteProjection q = L.closestPoint(p + engine::Vec2(3, -2));
        FUZZ_CHECK(std::isfinite(q.distanceM) && std::isfinite(q.lateralM));
    }
    return 0;
}
