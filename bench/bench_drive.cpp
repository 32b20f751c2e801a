// Driving figures under the built-in driver, rendered off-screen at 1280x720 on the software
// renderer (frame times after the first 2 s):
//   headless_speedup          level 1, bus 1, no renderer: game seconds per wall second of the
//                             whole run, from start-up to the route end (median of three)
//   drive_*, drive_medium_*   level 1, bus 1, at the quality a fresh install plays at (graphics
//                             low) and at graphics medium, each at its preset's fixed scale
//   drive_l10_*               level 10, bus 5 (the largest world), the same two qualities
//   drive_l10_medium_full_scale_*
//                             level 10 at graphics medium drawn at the window's full size
//   *_render_ms_median        of each rendered drive's frame, the part spent drawing it (to
//                             the finished image); the rest is the game's own work
//   *_cpu_ms_per_frame        processor time of all the process's threads per frame (the
//                             software renderer's own threads included): steadier than the
//                             frame time on a busy machine, and what a two-core budget must hold
//   drive_rss_mb              peak resident memory of a process that drives level 10 rendered
//   drive_2core_*             level 10 again, pinned to two cores with the software renderer
//                             told to use two threads
//   render_scale_2core_medium_on_target_pct
//                             the same two cores at graphics medium with the render scale on and
//                             a 16.7 ms target: the share of frames after the first 5 s that meet
//                             it
//   hud_image_frame_ms_median, hud_whole_frame_ms_median, hud_image_vs_whole_ratio
//                             the same two cores at the default quality, frames drawn in turn
//                             with the HUD kept in its own image and with it drawn whole
//   cpu_stretch_frame_ms_median, gl_stretch_frame_ms_median, cpu_stretch_vs_gl_ratio
//                             the same, frames drawn in turn with the scene stretched to the
//                             window by the processor and by a GL pass
//   startup_process_first_frame_ms, startup_process_gameplay_ms
//                             the program itself, from its exec to the first frame shown (its
//                             opening scene, and level 1 of "Gameplay"), medians of five
//
// The memory and two-core figures come from fresh runs of this program (`--rss`, `--two-core`,
// `--hud-image`, `--cpu-stretch`) so nothing measured before them inflates them. `--passes
// [PREFIX]` (the four rendered drives, or the one whose figures start with PREFIX),
// `--startup` (with `--steps`: every line the program logs on its way to the first frame,
// with the milliseconds since its exec) and `--headless [RUNS]` (the headless figure alone,
// the median of RUNS drives, three by default) run one part alone.

#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/log.h"
#include "engine/platform/egl_offscreen.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/raster_policy.h"
#include "engine/render/quality_settings.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "scenes/game_content.h"
#include "scenes/register_scenes.h"
#include "scenes/sound_recipes.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Drive {
    int level = 1, bus = 1;
    bool render = true;
    double maxGameSeconds = 14;
    double skipSeconds = 2;  ///< frames before this much game time are not kept
    /// The render scale follows the frame time (else the quality preset's fixed scale).
    bool renderScale = false;
    bool fullScale = false;  ///< drawn at the window's full size whatever the preset's scale
    /// A renderer switch turned on and off in turn, frame by frame (TimedRenderer).
    enum class Alternate { None, HudImage, CpuStretch } alternate = Alternate::None;
    /// The graphics setting it is drawn at (a code of the settings panel); a fresh install's.
    int graphic = game::codes::kGraphicLow;
};

struct Run {
    bool arrived = false;
    bool failed = false;  ///< the level ended as failed
    double gameSeconds = 0;
    std::vector<double> frameMs;          ///< each kept frame's wall time
    std::vector<double> renderMs;         ///< of which drawing it, to the finished image
    double triangles = 0, drawCalls = 0;  ///< per kept frame, mean
    double cpuMs = 0;  ///< processor time of all the process's threads per kept frame, mean
    /// With an alternating switch: the drawing times of the kept frames with it on, off.
    std::vector<double> onMs, offMs;
};

// Processor time of all this process's threads so far, milliseconds.
double processCpuMs() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return 1000.0 * double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           1e-3 * double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

// The GL renderer, timed: each frame's drawing up to the finished image.
class TimedRenderer final : public engine::Renderer {
public:
    explicit TimedRenderer(std::unique_ptr<engine::GlRenderer> gl) : gl(std::move(gl)) {}
    void render(engine::Scene& scene) override {
        if (alternate != Drive::Alternate::None) {
            // On, off, off, on, on, off ...: as many even frames as odd ones each, in case the
            // two kinds differ, and on frames two or one apart, about as far as in a drive of
            // its own.
            on = ((frames + frames / 2) & 1) == 0;
            if (alternate == Drive::Alternate::HudImage) gl->setHudImage(on);
            if (alternate == Drive::Alternate::CpuStretch) gl->setStretchOnCpu(on);
            ++frames;
        }
        const auto t0 = Clock::now();
        gl->render(scene);
        glFinish();
        lastMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    std::unique_ptr<engine::GlRenderer> gl;
    double lastMs = 0;
    /// Frames drawn in turn with a switch on and off: they share the machine's moods, so the
    /// two kinds compare where separate runs would not.
    Drive::Alternate alternate = Drive::Alternate::None;
    bool on = true;  ///< the switch, for the last frame
    long frames = 0;
};

// Builds the engine as the program does and drives a level until the route ends or the time
// is up.
Run drive(game::GameContent& content, const Drive& d) {
    Run run;
    engine::Engine eng;
    engine::GlRenderer* gl = nullptr;
    TimedRenderer* timed = nullptr;
    if (d.render) {
        auto r = engine::makeGlRenderer();
        if (!r->ok()) return run;
        r->setOffscreenOutput(1280, 720);
        r->renderScale().settings.enabled = d.renderScale || d.fullScale;
        if (d.fullScale) r->renderScale().settings.floor = 1.0f;
        eng.input().setScreenSize({1280, 720});
        gl = r.get();
        auto t = std::make_unique<TimedRenderer>(std::move(r));
        timed = t.get();
        timed->alternate = d.alternate;
        eng.setRenderer(std::move(t));
    }
    eng.setHeadless(!d.render);  // as the program's headless run
    content.launch = {d.level, d.bus, true};
    game::runState(eng).timeMode = true;
    game::registerSounds(eng.resources());
    game::registerScenes(eng, content);
    eng.service<engine::QualitySettings>().setLevel(game::qualityLevelForGraphic(d.graphic));
    eng.events().listener = [&](const engine::EventLog::Json& e) {
        // A finished level freezes the game clock, so its end counts as arriving too.
        if (e["event"] == "route_end" || e["event"] == "level_complete") run.arrived = true;
        if (e["event"] == "level_failed") run.failed = true;
    };
    eng.loadFirstScene(game::scenes::kGameplay);
    if (gl) gl->prepare(eng.scene());
    const long maxFrames = long(d.maxGameSeconds * 60.0 * 2.0);
    double cpuAtFirstKept = -1;
    for (long frame = 0;
         !run.arrived && !run.failed && eng.time().time < d.maxGameSeconds && frame < maxFrames;
         ++frame) {
        const bool keep = d.render && eng.time().time > d.skipSeconds;
        if (keep && cpuAtFirstKept < 0) cpuAtFirstKept = processCpuMs();
        const auto t0 = Clock::now();
        eng.frame(1.0 / 60);
        if (gl) glFinish();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (gl) gl->renderScale().observe(ms, ms / 1000.0);
        if (keep) {
            run.frameMs.push_back(ms);
            run.renderMs.push_back(timed->lastMs);
            if (d.alternate != Drive::Alternate::None)
                (timed->on ? run.onMs : run.offMs).push_back(timed->lastMs);
            run.triangles += double(gl->stats().triangles);
            run.drawCalls += double(gl->stats().drawCalls);
        }
    }
    if (!run.frameMs.empty()) {
        run.cpuMs = (processCpuMs() - cpuAtFirstKept) / double(run.frameMs.size());
        run.triangles /= double(run.frameMs.size());
        run.drawCalls /= double(run.frameMs.size());
    }
    run.gameSeconds = eng.time().time;
    return run;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

bool offscreenContext(engine::EglOffscreen& ctx) {
    std::string error;
    if (ctx.create(error)) return true;
    std::fprintf(stderr, "no off-screen context: %s\n", error.c_str());
    return false;
}

// Median, p99 and max of a rendered drive under `prefix`; false when too few frames came.
bool printFrameFigures(const std::string& prefix, const Run& r) {
    if (r.frameMs.size() < 300) {
        std::fprintf(stderr, "%s: only %zu frames\n", prefix.c_str(), r.frameMs.size());
        return false;
    }
    bench::printFigure(prefix + "_frame_ms_median", percentile(r.frameMs, 0.5), "ms");
    bench::printFigure(prefix + "_frame_ms_p99", percentile(r.frameMs, 0.99), "ms");
    bench::printFigure(prefix + "_frame_ms_max",
                       *std::max_element(r.frameMs.begin(), r.frameMs.end()), "ms");
    bench::printFigure(prefix + "_render_ms_median", percentile(r.renderMs, 0.5), "ms");
    bench::printFigure(prefix + "_cpu_ms_per_frame", r.cpuMs, "ms");
    bench::printFigure(prefix + "_triangles", r.triangles, "1");
    bench::printFigure(prefix + "_draw_calls", r.drawCalls, "1");
    return true;
}

// `--rss`: level 10 rendered at the default quality, then this process's peak memory.
int rssRun() {
    game::GameContent content;
    engine::EglOffscreen ctx;
    if (!bench::loadShippedContent(content) || !offscreenContext(ctx)) return 1;
    const Run r = drive(content, {10, 5, true, 10, 2});
    if (r.frameMs.empty()) return 1;
    // The peak of this process's own memory map. Not getrusage's maximum: Linux carries that
    // over an exec, so a child started by a bigger process would report the parent's peak.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 1;
    char line[256];
    double peakKb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) peakKb = std::atof(line + 6);
    std::fclose(status);
    if (peakKb < 0) return 1;
    bench::printFigure("drive_rss_mb", peakKb / 1024.0, "MB");
    return 0;
}

// `--hud-image` and `--cpu-stretch` (started pinned as --two-core is): level 10 at the default
// quality, its frames drawn in turn with a renderer switch on and off: the HUD kept in its
// image (else drawn whole), the scene stretched by the processor (else by a GL pass).
int alternatingRun(Drive::Alternate which) {
    game::GameContent content;
    engine::EglOffscreen ctx;
    if (!bench::loadShippedContent(content) || !offscreenContext(ctx)) return 1;
    Drive d{10, 5, true, 14, 2};
    d.alternate = which;
    const Run r = drive(content, d);
    if (r.onMs.size() < 300 || r.offMs.size() < 300) return 1;
    const double onMs = percentile(r.onMs, 0.5), offMs = percentile(r.offMs, 0.5);
    const bool hud = which == Drive::Alternate::HudImage;
    bench::printFigure(hud ? "hud_image_frame_ms_median" : "cpu_stretch_frame_ms_median", onMs,
                       "ms");
    bench::printFigure(hud ? "hud_whole_frame_ms_median" : "gl_stretch_frame_ms_median", offMs,
                       "ms");
    bench::printFigure(hud ? "hud_image_vs_whole_ratio" : "cpu_stretch_vs_gl_ratio", onMs / offMs,
                       "1");
    return 0;
}

// `--two-core` (started pinned to two cores): level 10 at the default quality, then at
// medium with the render scale on.
int twoCoreRun() {
    game::GameContent content;
    engine::EglOffscreen ctx;
    if (!bench::loadShippedContent(content) || !offscreenContext(ctx)) return 1;
    if (!printFrameFigures("drive_2core", drive(content, {10, 5, true, 14, 2}))) return 1;
    const engine::RenderScaleSettings scale;
    Drive medium{10, 5, true, 25, 5, true};
    medium.graphic = game::codes::kGraphicMedium;
    const Run r = drive(content, medium);
    if (r.frameMs.empty()) return 1;
    const auto met = std::count_if(r.frameMs.begin(), r.frameMs.end(),
                                   [&](double ms) { return ms <= scale.targetFrameMs; });
    bench::printFigure("render_scale_2core_medium_on_target_pct",
                       100.0 * double(met) / double(r.frameMs.size()), "%");
    bench::printFigure("render_scale_2core_medium_frame_ms_median", percentile(r.frameMs, 0.5),
                       "ms");
    return 0;
}

// Runs a program, waits for it and forwards its figure lines; false when it failed.
bool runChild(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> a, ev;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const auto& s : env) ev.push_back(const_cast<char*>(s.c_str()));
    ev.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, a[0], nullptr, nullptr, a.data(), ev.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", a[0]);
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool startupFigures(bool steps = false) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("switchback-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "shot.png").string(), data = (dir / "data").string();
    struct Case {
        const char* figure;
        std::vector<std::string> extra;
    };
    const Case cases[] = {
        {"startup_process_first_frame_ms", {}},
        {"startup_process_gameplay_ms", {"--scene", "Gameplay", "--level", "1", "--bus", "1"}},
    };
    bool ok = true;
    for (const Case& c : cases) {
        std::vector<double> ms;
        for (int i = 0; i < 5 && ok; ++i) {
            std::vector<std::string> args = {
                SWITCHBACK_PROGRAM, "--screenshot", shot, "--frames", "1", "--data-dir", data};
            args.insert(args.end(), c.extra.begin(), c.extra.end());
            std::vector<std::pair<double, std::string>> lines;
            const double t = bench::firstFrameMs(args, steps ? &lines : nullptr);
            for (const auto& [at, line] : lines)
                std::fprintf(stderr, "%8.1f %s\n", at, line.c_str());
            if (t < 0) {
                std::fprintf(stderr, "%s: the program did not show a frame\n", c.figure);
                ok = false;
            }
            ms.push_back(t);
        }
        if (ok) bench::printFigure(c.figure, percentile(ms, 0.5), "ms");
    }
    std::filesystem::remove_all(dir);
    return ok;
}

// Level 1 and level 10 rendered, each at the quality a fresh install plays at (graphics low),
// then at medium. A quarter of level 1's route is plenty of frames; level 10 for as long.
bool renderedPasses(game::GameContent& content, const std::string& only = "") {
    engine::EglOffscreen ctx;
    if (!offscreenContext(ctx)) return false;
    struct Pass {
        int level, bus, graphic;
        const char* prefix;
        bool fullScale = false;
    };
    bool ok = true;
    for (const Pass& p :
         {Pass{1, 1, game::codes::kGraphicLow, "drive"},
          Pass{1, 1, game::codes::kGraphicMedium, "drive_medium"},
          Pass{10, 5, game::codes::kGraphicLow, "drive_l10"},
          Pass{10, 5, game::codes::kGraphicMedium, "drive_l10_medium"},
          Pass{10, 5, game::codes::kGraphicMedium, "drive_l10_medium_full_scale", true}}) {
        if (!only.empty() && only != p.prefix) continue;
        Drive d{p.level, p.bus, true, 14, 2};
        d.graphic = p.graphic;
        d.fullScale = p.fullScale;
        if (!printFrameFigures(p.prefix, drive(content, d))) ok = false;
    }
    return ok;
}

// `headless_speedup`: `runs` headless drives of level 1 with bus 1, each from a fresh copy of
// the content (its terrain made again, as in a new process); the median.
bool headlessFigure(const game::GameContent& content, int runs) {
    std::vector<double> speedups;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        game::GameContent fresh = content;
        const Run r = drive(fresh, {1, 1, false, 600, 0});
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!r.arrived) {
            std::fprintf(stderr, "headless: the driver did not reach the route end\n");
            return false;
        }
        speedups.push_back(r.gameSeconds / wall);
    }
    bench::printFigure("headless_speedup", percentile(speedups, 0.5), "x");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::setLogLevel(engine::LogLevel::Warn);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--rss") return rssRun();
    if (mode == "--two-core") return twoCoreRun();
    if (mode == "--hud-image") return alternatingRun(Drive::Alternate::HudImage);
    if (mode == "--cpu-stretch") return alternatingRun(Drive::Alternate::CpuStretch);
    if (mode == "--startup")
        return startupFigures(argc > 2 && std::strcmp(argv[2], "--steps") == 0) ? 0 : 1;

    game::GameContent content;
    if (!bench::loadShippedContent(content)) return 1;
    int status = 0;
    if (mode == "--passes") return renderedPasses(content, argc > 2 ? argv[2] : "") ? 0 : 1;

    // Headless first: nothing else in the process yet.
    if (mode == "--headless")
        return headlessFigure(content, argc > 2 ? std::max(1, std::atoi(argv[2])) : 3) ? 0 : 1;
    if (!headlessFigure(content, 3)) return 1;

    if (!renderedPasses(content)) status = 1;

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (!runChild({self, "--rss"}, {})) status = 1;
    // A phone-class budget: two cores, and the software renderer's threads held to two.
    if (!runChild({"taskset", "-c", "0,1", self, "--two-core"}, {"LP_NUM_THREADS=2"})) status = 1;
    if (!runChild({"taskset", "-c", "0,1", self, "--hud-image"}, {"LP_NUM_THREADS=2"})) status = 1;
    if (!runChild({"taskset", "-c", "0,1", self, "--cpu-stretch"}, {"LP_NUM_THREADS=2"}))
        status = 1;
    if (!startupFigures()) status = 1;
    return status;
}
