// Driving figures: level 1 with bus 1 under the built-in driver. Rendered off-screen at
// 1280x720 on the software renderer (frame times after the first 2 s, peak memory), and
// headless (game seconds per wall second of the whole run, from start-up to the route end).

#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/egl_offscreen.h"
#include "engine/platform/gl_renderer.h"
#include "engine/render/quality_settings.h"
#include "flow/game_constants.h"
#include "flow/run_state.h"
#include "scenes/game_content.h"
#include "scenes/register_scenes.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    bool arrived = false;
    double gameSeconds = 0;
    std::vector<double> frameMs;  ///< each frame's wall time, after the first 2 s
};

// Builds the engine as the program does and drives level 1 with bus 1 until the route ends.
Run drive(game::GameContent& content, bool render, double maxGameSeconds) {
    Run run;
    engine::Engine eng;
    engine::GlRenderer* gl = nullptr;
    if (render) {
        auto r = std::make_unique<engine::GlRenderer>();
        if (!r->ok()) return run;
        r->setOffscreenOutput(1280, 720);
        eng.input().setScreenSize({1280, 720});
        gl = r.get();
        eng.setRenderer(std::move(r));
    }
    content.launch = {1, 1, true};
    game::runState().timeMode = true;
    engine::registerSynthClips(eng.resources());
    game::registerScenes(eng, content);
    eng.events().listener = [&](const engine::EventLog::Json& e) {
        if (e["event"] == "route_end") run.arrived = true;
    };
    eng.loadFirstScene(game::scenes::kGameplay);
    if (gl) gl->prepare(eng.scene());
    while (!run.arrived && eng.time().time < maxGameSeconds) {
        const auto t0 = Clock::now();
        eng.frame(1.0 / 60);
        if (gl) glFinish();
        if (render && eng.time().time > 2.0)
            run.frameMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    run.gameSeconds = eng.time().time;
    return run;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

}  // namespace

int main() {
    engine::setLogLevel(engine::LogLevel::Warn);
    game::GameContent content;
    std::string error;
    if (!content.load(std::string(SWITCHBACK_SOURCE_DIR) + "/assets", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    int status = 0;

    // Headless first, three runs, the median: nothing else in the process yet.
    std::vector<double> speedups;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = Clock::now();
        game::GameContent fresh = content;  // terrains made again, as in a new process
        const Run r = drive(fresh, false, 600);
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!r.arrived) {
            std::fprintf(stderr, "headless: the driver did not reach the route end\n");
            return 1;
        }
        speedups.push_back(r.gameSeconds / wall);
    }
    bench::printFigure("headless_speedup", percentile(speedups, 0.5), "x");

    engine::EglOffscreen ctx;
    if (!ctx.create(error)) {
        std::fprintf(stderr, "no off-screen context: %s\n", error.c_str());
        return 1;
    }
    // A quarter of the route is plenty of frames. First at the quality a fresh install plays
    // at (graphics low), then at medium.
    struct Pass {
        int quality;
        const char* prefix;
    };
    for (const Pass& pass :
         {Pass{game::qualityLevelForGraphic(game::codes::kGraphicLow), "drive"},
          Pass{game::qualityLevelForGraphic(game::codes::kGraphicMedium), "drive_medium"}}) {
        engine::QualitySettings::setLevel(pass.quality);
        const Run r = drive(content, true, 14.0);
        if (r.frameMs.size() < 300) {
            std::fprintf(stderr, "rendered drive: only %zu frames\n", r.frameMs.size());
            return 1;
        }
        const std::string p = pass.prefix;
        bench::printFigure(p + "_frame_ms_median", percentile(r.frameMs, 0.5), "ms");
        bench::printFigure(p + "_frame_ms_p99", percentile(r.frameMs, 0.99), "ms");
        bench::printFigure(p + "_frame_ms_max",
                           *std::max_element(r.frameMs.begin(), r.frameMs.end()), "ms");
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    bench::printFigure("drive_rss_mb", double(ru.ru_maxrss) / 1024.0, "MB");
    return status;
}
