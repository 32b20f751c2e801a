// A whole career level under the built-in driver, headless:
//   level10_full_autoplay_speedup   level 10, bus 1, no renderer: game seconds per wall second
//                                   of the whole run, from the scene's load through every stop
//                                   to the level's completion (median of three)
// A run that misses a stop of the bus's chain reports an error instead of a figure.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/log.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "scenes/game_content.h"
#include "scenes/register_scenes.h"
#include "scenes/sound_recipes.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
    bool arrived = false;
    int parked = 0, boarded = 0;
    double gameSeconds = 0, wallSeconds = 0;
};

Result run(game::GameContent& content, int level, int bus) {
    Result r;
    const auto t0 = Clock::now();
    engine::Engine eng;
    eng.setHeadless(true);  // as the program's headless run
    content.launch = {level, bus, true};
    game::runState(eng).timeMode = true;
    game::registerSounds(eng.resources());
    game::registerScenes(eng, content);
    eng.events().listener = [&](const engine::EventLog::Json& e) {
        if (e["event"] == "level_complete" || e["event"] == "route_end") r.arrived = true;
        if (e["event"] == "stop_parked") ++r.parked;
        if (e["event"] == "passenger_boarded") ++r.boarded;
    };
    eng.loadFirstScene(game::scenes::kGameplay);
    // Bounded in frames too: a finished level freezes game time.
    for (long frame = 0; !r.arrived && eng.time().time < 900 && frame < 900 * 60; ++frame)
        eng.frame(1.0 / 60);
    r.gameSeconds = eng.time().time;
    r.wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return r;
}

}  // namespace

int main() {
    engine::setLogLevel(engine::LogLevel::Warn);
    game::GameContent content;
    if (!bench::loadShippedContent(content)) return 1;
    const size_t stops = content.levels()[9].buses[0].stops.size();
    std::vector<double> speedups;
    for (int i = 0; i < 3; ++i) {
        game::GameContent fresh = content;  // terrains made again, as in a new process
        const Result r = run(fresh, 10, 1);
        if (!r.arrived || r.parked != int(stops) + 1 || r.boarded != 3 * int(stops)) {
            std::fprintf(stderr, "level 10: %d of %zu stops parked, %d boarded, route end %s\n",
                         r.parked, stops + 1, r.boarded, r.arrived ? "reached" : "missed");
            return 1;
        }
        speedups.push_back(r.gameSeconds / r.wallSeconds);
    }
    bench::printFigure("level10_full_autoplay_speedup", bench::median(speedups), "x");
    return 0;
}
