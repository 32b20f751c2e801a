// A level file as any byte string: it is read or refused with one line naming file, field and
// reason, and a level that is read can be driven: its route queries stay finite, and the
// whole level, built and played by the built-in driver for 10 s of game time, takes no more
// than a fixed budget of wall time (the reader bounds what a level may cost).

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/run_loop.h"
#include "fuzz/fuzz_target.h"
#include "rules/level_layout.h"
#include "rules/run_state.h"
#include "scenes/bus_model.h"
#include "scenes/game_content.h"
#include "scenes/register_scenes.h"
#include "scenes/sound_recipes.h"

namespace {

/// Game time each level that loads is played for, and the most wall time that may take. The
/// shipped levels take a few hundredths of a second in a Release build and a few seconds in the
/// Debug build under the sanitizers; a level whose physics grows with the square of its props
/// took minutes.
constexpr double kPlaySeconds = 10.0;
constexpr double kWallBudgetSeconds = 30.0;

// Builds the level as the program would (the shipped buses, the built-in driver) and plays it.
double playedWallSeconds(const game::LevelLayout& layout) {
    static const auto buses = game::loadAllBuses(std::string(SWITCHBACK_ASSETS_DIR) + "/buses");
    FUZZ_CHECK(buses.ok());
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    const auto start = std::chrono::steady_clock::now();
    {
        game::GameContent content;
        game::LevelLayout level = layout;
        level.level = 1;
        content.setLevels({level});
        content.setBuses(*buses.value);
        content.launch = {1, 1, true};
        engine::Engine eng;
        game::runState(eng).timeMode = true;
        game::registerSounds(eng.resources());
        game::registerScenes(eng, content);
        eng.setHeadless(true);
        FUZZ_CHECK(eng.loadFirstScene("Gameplay"));
        engine::RunLimits limits;
        limits.seconds = kPlaySeconds;
        engine::runHeadless(eng, limits);
        FUZZ_CHECK(eng.time().time >= kPlaySeconds - 0.1 || eng.time().timeScale == 0.0f);
    }
    engine::setLogSink({});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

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
    const double wall = playedWallSeconds(L);
    if (wall > kWallBudgetSeconds)
        std::fprintf(stderr, "10 s of play took %.1f s of wall time\n", wall);
    FUZZ_CHECK(wall <= kWallBudgetSeconds);
    return 0;
}
