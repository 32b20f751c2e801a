// soak: the game left running. The built-in driver plays the career levels in a loop, headless,
// in one process: a warm-up, then a given span of game time (default 30 minutes), the resident
// memory and the cost of a frame sampled as it goes. Memory that grows from level to level, or
// frames that get slower, show up as the difference between the first five minutes after the
// warm-up and the last five. The warm-up lasts at least until every level has been played once
// (each level's ground is built on its first visit and kept for the next).
//
//   soak [--minutes M] [--warmup-minutes W]
//
// The warm-up is W minutes (default 5) or the first pass through every level, whichever is
// longer; M minutes (default 30) are measured after it.
//
// Prints "name value unit" lines; exits 1 when the last five minutes' memory is more than 5 %
// above the first five after warm-up.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Sample {
    double gameSeconds;
    double rssMb;
    double frameMs;  ///< mean wall time of the frames since the last sample
};

double meanOf(const std::vector<Sample>& s, double from, double to, double Sample::*field) {
    double sum = 0;
    int n = 0;
    for (const Sample& x : s)
        if (x.gameSeconds >= from && x.gameSeconds < to) sum += x.*field, ++n;
    return n ? sum / n : 0;
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 30, warmupMinutes = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--minutes")
            minutes = std::atof(argv[i + 1]);
        else if (a == "--warmup-minutes")
            warmupMinutes = std::atof(argv[i + 1]);
    }
    const double span = minutes * 60, window = 5 * 60;
    double warmup = warmupMinutes * 60;
    bool warmedUp = false;
    if (span < 2 * window) return std::fprintf(stderr, "soak: run at least 10 minutes\n"), 2;

    engine::setLogLevel(engine::LogLevel::Warn);
    game::GameContent content;
    std::string error;
    if (!content.load(std::string(SWITCHBACK_SOURCE_DIR) + "/assets", error))
        return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    const int levels = int(content.levels().size());

    engine::Engine eng;
    int level = 1, bus = 1, played = 0;
    bool over = false;
    double endAt = -1;
    content.launch = {level, bus, true};
    game::runState(eng).timeMode = true;
    game::registerSounds(eng.resources());
    game::registerScenes(eng, content);
    eng.events().listener = [&](const engine::EventLog::Json& e) {
        const auto& name = e["event"];
        if (name == "route_end" || name == "level_complete" || name == "level_failed") over = true;
    };
    eng.loadFirstScene(game::scenes::kGameplay);

    std::vector<Sample> samples;
    // Per pass through the levels: resident memory at its end; per level and pass: frame cost.
    std::vector<double> passEndRss;
    std::vector<std::vector<double>> levelMs(static_cast<size_t>(levels));
    double levelMsSum = 0;
    int levelFrames = 0;
    double levelStart = 0, nextSample = 10, frameMsSum = 0;
    int frames = 0;
    constexpr double kLevelCapSeconds = 900;  // a stuck level moves on anyway
    while (!warmedUp || eng.time().unscaledTime < warmup + span) {
        const auto t0 = Clock::now();
        eng.frame(1.0 / 60);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        frameMsSum += ms;
        ++frames;
        levelMsSum += ms;
        ++levelFrames;
        const double now = eng.time().unscaledTime;
        if (over && endAt < 0) endAt = now + 1.0;
        if ((endAt >= 0 && now >= endAt) || now - levelStart > kLevelCapSeconds) {
            // The next level (and bus), as the level selection would start it.
            ++played;
            levelMs[size_t(level - 1)].push_back(levelMsSum / std::max(1, levelFrames));
            levelMsSum = 0;
            levelFrames = 0;
            if (played % levels == 0) passEndRss.push_back(residentMb());
            if (played == levels) {
                warmup = std::max(warmup, now);
                warmedUp = true;
            }
            level = level % levels + 1;
            bus = bus % game::kBusCount + 1;
            content.launch = {level, bus, true};
            eng.store().setInt(game::keys::kCurrentLevel, level);
            eng.store().setInt(game::keys::kSelectedBus, bus);
            eng.store().setInt(game::keys::kTotalLevels, levels + 1);
            eng.scenes().LoadScene(game::scenes::kGameplay);
            over = false;
            endAt = -1;
            levelStart = now;
        }
        if (now >= nextSample) {
            samples.push_back({now, residentMb(), frameMsSum / std::max(1, frames)});
            frameMsSum = 0;
            frames = 0;
            nextSample += 10;
        }
    }

    const double total = warmup + span;
    const double rssFirst = meanOf(samples, warmup, warmup + window, &Sample::rssMb);
    const double rssLast = meanOf(samples, total - window, total + 1, &Sample::rssMb);
    const double msFirst = meanOf(samples, warmup, warmup + window, &Sample::frameMs);
    const double msLast = meanOf(samples, total - window, total + 1, &Sample::frameMs);
    const double growth = rssFirst > 0 ? (rssLast / rssFirst - 1) * 100 : 0;
    bench::printFigure("soak_game_minutes", eng.time().unscaledTime / 60, "min");
    bench::printFigure("soak_levels_played", played, "1");
    bench::printFigure("soak_warmup_minutes", warmup / 60, "min");
    bench::printFigure("soak_rss_first5_mb", rssFirst, "MB");
    bench::printFigure("soak_rss_last5_mb", rssLast, "MB");
    bench::printFigure("soak_rss_growth_pct", growth, "%");
    bench::printFigure("soak_frame_ms_first5", msFirst, "ms");
    bench::printFigure("soak_frame_ms_last5", msLast, "ms");
    // The same level in its first and its last pass: frame cost should not change.
    std::vector<double> ratios;
    for (const auto& runs : levelMs)
        if (runs.size() >= 2) ratios.push_back(runs.back() / runs.front());
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty()) {
        bench::printFigure("soak_level_frame_cost_ratio_median", ratios[ratios.size() / 2], "x");
        bench::printFigure("soak_level_frame_cost_ratio_max", ratios.back(), "x");
    }
    if (passEndRss.size() >= 2) {
        bench::printFigure("soak_rss_pass1_end_mb", passEndRss.front(), "MB");
        bench::printFigure("soak_rss_last_pass_end_mb", passEndRss.back(), "MB");
    }
    eng.shutdown();
    return growth <= 5 ? 0 : 1;
}
