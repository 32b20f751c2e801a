// Main-menu figures, off-screen at 1280x720 on the software renderer:
//   menu_first_interactive_ms  the program itself, from its exec to the first frame of
//                              "MainMenu" shown (the menu takes taps from its first frame on),
//                              median of five
//   menu_idle_cpu_cores        CPU time over wall time of the main menu standing still for 5 s
//                              (title tapped away, all four pictures in) at the 60 frames per
//                              second cap of the windowed loop, software renderer included, at
//                              the graphics quality of a fresh install

#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/egl_offscreen.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/raster_policy.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/rect_transform.h"
#include "rules/game_constants.h"
#include "scenes/game_content.h"
#include "scenes/register_scenes.h"
#include "scenes/sound_recipes.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool firstInteractive() {
    const auto dir =
        std::filesystem::temp_directory_path() / ("switchback-menu-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        // No --scene: the program opens on the main menu.
        const double t =
            bench::firstFrameMs({SWITCHBACK_PROGRAM, "--screenshot", (dir / "s.png").string(),
                                 "--frames", "1", "--data-dir", (dir / "data").string()});
        if (t < 0) {
            std::fprintf(stderr, "menu_first_interactive_ms: the program showed no frame\n");
            std::filesystem::remove_all(dir);
            return false;
        }
        ms.push_back(t);
    }
    std::filesystem::remove_all(dir);
    bench::printFigure("menu_first_interactive_ms", bench::median(ms), "ms");
    return true;
}

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

bool idleCpu() {
    engine::EglOffscreen ctx;
    std::string error;
    if (!ctx.create(error)) {
        std::fprintf(stderr, "no off-screen context: %s\n", error.c_str());
        return false;
    }
    game::GameContent content;
    if (!content.load(std::string(SWITCHBACK_SOURCE_DIR) + "/assets", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    engine::Engine eng;
    auto r = engine::makeGlRenderer();
    if (!r->ok()) return false;
    r->setOffscreenOutput(1280, 720);
    eng.input().setScreenSize({1280, 720});
    engine::GlRenderer* gl = r.get();
    eng.setRenderer(std::move(r));
    game::registerSounds(eng.resources());
    game::registerScenes(eng, content);
    // At the quality a fresh install starts with (graphics low), as the program does.
    eng.service<engine::QualitySettings>().setLevel(
        game::qualityLevelForGraphic(game::codes::kGraphicLow));
    eng.loadFirstScene(game::scenes::kMainMenu);
    gl->prepare(eng.scene());

    // The windowed loop's pacing: real frame times, the rest of each 1/60 s slept off.
    const auto minFrame = std::chrono::duration<double>(1.0 / 60);
    auto last = Clock::now();
    auto runFor = [&](double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            const auto now = Clock::now();
            eng.frame(std::chrono::duration<double>(now - last).count());
            last = now;
            glFinish();
            const auto spent = Clock::now() - now;
            if (spent < minFrame) std::this_thread::sleep_for(minFrame - spent);
        }
    };
    runFor(0.3);
    const auto p = engine::screenCentreOf(eng.scene(), "TapToStart");
    if (!p) return false;
    eng.input().pointerDown(0, *p);
    runFor(0.1);
    eng.input().pointerUp(0, *p);
    runFor(20.0 - eng.time().unscaledTime);  // every picture in
    if (eng.scene().Find("BG")) {
        std::fprintf(stderr, "menu_idle_cpu_cores: the title did not go\n");
        return false;
    }
    const double cpu0 = cpuSeconds();
    const auto wall0 = Clock::now();
    runFor(5.0);
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    bench::printFigure("menu_idle_cpu_cores", (cpuSeconds() - cpu0) / wall, "cores");
    return true;
}

}  // namespace

int main() {
    engine::setLogLevel(engine::LogLevel::Warn);
    int status = 0;
    if (!firstInteractive()) status = 1;
    if (!idleCpu()) status = 1;
    return status;
}
