// switchback: parses the command line, opens the progress store, picks the backends and runs
// the frame loop (a window, or headless 1/60 s frames as fast as the machine goes).

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/input_replay.h"
#include "engine/core/log.h"
#include "engine/core/process_start.h"
#include "engine/core/quit_signals.h"
#include "engine/core/run_loop.h"
#include "engine/platform/platform_run.h"
#include "engine/platform/sdl_audio_device.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/font_atlas.h"
#include "engine/ui/rect_transform.h"
#include "flow/stored_quality.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "scenes/game_content.h"
#include "scenes/register_scenes.h"
#include "scenes/sound_recipes.h"

namespace {

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/switchback";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/switchback";
    return ".switchback";
}

// The summary event every run ends with.
void emitSummary(engine::Engine& engine, std::chrono::steady_clock::time_point wallStart) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    engine.emit("summary", {{"frames", engine.time().frameCount},
                            {"game_time", std::round(engine.time().time * 1000) / 1000},
                            {"wall_time", std::round(wall * 1000) / 1000},
                            {"cash", engine.store().getInt(game::keys::kUserCash, 0)},
                            {"scene", engine.scenes().activeSceneName()}});
}

// The engine while its frame loop runs: an exit from inside a frame ends the run through it.
engine::Engine* g_running = nullptr;
std::chrono::steady_clock::time_point g_wallStart;

extern "C" void saveOnUnexpectedExit() {
    engine::Engine* engine = g_running;
    g_running = nullptr;
    if (!engine) return;
    emitSummary(*engine, g_wallStart);
    const bool saved = engine->store().flush();
    std::fprintf(
        stderr,
        "switchback: the game is ending from inside a frame (the window system went away?); %s\n",
        saved ? "the progress was saved" : "the last progress could not be saved");
}

// A replay that still has taps or keys to come keeps an autoplay run going.
bool replayDone(engine::Engine& engine) {
    auto* feed = engine.findService<engine::InputReplayFeed>();
    return !feed || feed->replay.done();
}

}  // namespace

int main(int argc, char** argv) {
    const auto wallStart = std::chrono::steady_clock::now();
    // Before anything else: no file of ours may become a standard stream, a reader leaving the
    // event pipe must not end the game, and a quit signal is caught from the first moment.
    engine::guardProcessStart();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = app::parseOptions(args, error);
    if (!parsed) {
        std::fprintf(stderr, "switchback: %s (see --help)\n", error.c_str());
        return 2;
    }
    const app::Options& o = *parsed;
    if (o.help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("switchback %s\n", SWITCHBACK_VERSION);
        return 0;
    }

    if (!o.screenshot.empty()) {
        std::string why;
        if (!app::canWriteFile(o.screenshot, why)) {
            std::fprintf(stderr, "switchback: cannot write --screenshot %s: %s\n",
                         o.screenshot.c_str(), why.c_str());
            return 2;
        }
    }
    const std::string dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    const std::string progressPath = dataDir + "/progress.json";

    // Rendered runs: a window when there is a display, off-screen frames for a screenshot;
    // with neither (no display, no screenshot) the run falls back to headless.
    enum class Run { Headless, Window, Offscreen } run = Run::Headless;
    if (!o.headless) {
        if (!o.screenshot.empty())
            run = Run::Offscreen;
        else if (engine::haveDisplay())
            run = Run::Window;
        else
            engine::logInfo("app",
                            "no display: running headless (--screenshot renders off-screen)");
    } else if (!o.screenshot.empty()) {
        engine::logWarn("app", "--headless draws nothing: no screenshot written");
    }
    const std::string assetsDir = game::findAssetsDir(argv[0]);
    if (assetsDir.empty()) {
        std::fprintf(stderr,
                     "switchback: no assets folder beside the program (set SWITCHBACK_ASSETS)\n");
        return 2;
    }
    // The images a rendered run draws into, at the quality it will start from: the presets
    // come first, since what a quality level draws is theirs to say.
    if (run != Run::Headless) {
        auto presets = engine::loadQualityPresets(assetsDir + "/quality/presets.json");
        if (!presets) {
            std::fprintf(stderr, "switchback: %s\n", presets.error.message().c_str());
            return 2;
        }
        const int quality = o.quality >= 0 ? o.quality : game::storedQualityLevel(progressPath);
        const uint64_t need = engine::renderTargetBytes(*presets.value, o.width, o.height, quality);
        if (need > engine::kMaxRenderTargetBytes) {
            std::fprintf(stderr,
                         "switchback: a %dx%d picture at quality %d needs %llu MiB of render "
                         "targets, more than the %llu MiB limit\n",
                         o.width, o.height, quality, (unsigned long long)(need >> 20),
                         (unsigned long long)(engine::kMaxRenderTargetBytes >> 20));
            return 2;
        }
    }
    // The off-screen context and renderer are made while the content loads.
    std::optional<engine::OffscreenStart> offscreen;
    if (run == Run::Offscreen) offscreen.emplace(o.width, o.height);

    engine::Engine engine;
    if (o.logEvents) engine.events().setOutput(stdout);
    // A rendered run's first frame draws text: the font is baked meanwhile.
    if (run != Run::Headless) engine.service<engine::FontAtlas>().bakeAhead();

    game::GameContent content;
    std::string contentError;
    if (!content.load(assetsDir, contentError)) {
        std::fprintf(stderr, "switchback: %s\n", contentError.c_str());
        return 2;
    }
    // The environment chosen on the command line is kept, as the selection's buttons keep it.
    if (o.environment) engine.store().setInt(game::keys::kEnvironment, o.environment);
    game::GameConstants::enviormentNo(engine) = engine.store().getInt(game::keys::kEnvironment, 1);
    content.launch.level = o.level;
    content.launch.bus = o.bus;
    content.launch.autoplay = o.autoplay;
    content.launch.humanDriver = o.humanDriver;
    game::registerSounds(engine.resources());
    game::registerScenes(engine, content);

    if (!o.input.empty()) {
        engine::InputReplay replay;
        std::string replayError;
        if (!replay.load(o.input, replayError)) {
            std::fprintf(stderr, "switchback: %s\n", replayError.c_str());
            return 2;
        }
        replay.locate = [&engine](std::string_view name) {
            return engine::screenCentreOf(engine.scene(), name);
        };
        engine.service<engine::InputReplayFeed>().replay = std::move(replay);
    }

    // The main menu, unless a level (or another scene) was asked for.
    const std::string first = !o.scene.empty() ? o.scene
                              : o.level        ? std::string(game::scenes::kGameplay)
                                               : std::string(game::scenes::kMainMenu);
    // Straight into a career level without the menu: its clock runs, as the career's does.
    if (o.mode.empty() && first == game::scenes::kGameplay) game::runState(engine).timeMode = true;
    if (!engine.scenes().hasScene(first)) {
        std::fprintf(stderr, "switchback: no scene named \"%s\" (see --help)\n", first.c_str());
        return 2;
    }

    // The command line and every file it names are accepted: only now is anything stored. A
    // folder that cannot be made is reported by the store, which then plays without saving.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    engine.store().open(progressPath);
    // The level clock runs in career: --mode says which, as the main menu's buttons would;
    // without it the menu sets it when the player picks a mode.
    if (!o.mode.empty()) {
        game::runState(engine).timeMode = o.mode != "free";
        engine.store().setInt(game::keys::kSelectedMode,
                              o.mode == "free" ? game::codes::kModeFree : game::codes::kModeCareer);
    }

    // The stored graphics setting (a fresh install plays on low) unless the command line says.
    engine.service<engine::QualitySettings>().setLevel(
        o.quality >= 0 ? o.quality
                       : game::qualityLevelForGraphic(engine.store().getInt(
                             game::keys::kGraphic, game::codes::kGraphicLow)));
    engine.setHeadless(run == Run::Headless);
    // A window's first scene is made for the device it shows on (a phone's title asks for a
    // tap); off-screen and headless runs play as at a desktop.
    if (run == Run::Window) engine.input().setPlatform(engine::hostPlatform());
    engine.loadFirstScene(first);
    engine::RunConfig runConfig;
    runConfig.width = o.width;
    runConfig.height = o.height;
    runConfig.limits.frames = o.frames;
    runConfig.limits.seconds = o.seconds;
    // An autoplay run ends a second after the level's result.
    if (o.autoplay) {
        runConfig.limits.endEvents = {"level_complete", "level_failed"};
        runConfig.limits.holdOpen = [&engine] { return !replayDone(engine); };
    }
    runConfig.screenshot = o.screenshot;
    runConfig.finish = [&](int rc) {
        g_running = nullptr;
        emitSummary(engine, wallStart);
        // The exit waits at most the flush timeout for the disk, then says what it knows.
        if (!engine.shutdown()) {
            if (engine.store().gaveUpWaiting())
                std::fprintf(stderr,
                             "switchback: the last save to %s had not finished after %.0f s; "
                             "the file holds it or the save before it\n",
                             engine.store().path().c_str(),
                             engine::StoreOptions{}.flushTimeoutSeconds);
            else
                std::fprintf(stderr, "switchback: the last progress could not be saved to %s\n",
                             engine.store().path().c_str());
            if (rc == 0) rc = 1;
        }
        if (const int sig = engine::quitSignal(); sig != 0 && rc == 0) rc = 128 + sig;
        return rc;
    };
    int rc = 0;
    // A window system that goes away under the game (its connection broken, the window
    // destroyed from outside) ends the process from inside the frame: progress is saved first.
    g_running = &engine;
    g_wallStart = wallStart;
    std::atexit(saveOnUnexpectedExit);
    if (run == Run::Window) {
        if (auto device = engine::SdlAudioDevice::open())
            engine.service<engine::AudioMixer>().setDevice(std::move(device));
        rc = engine::runWindowed(engine, runConfig);
    } else if (run == Run::Offscreen) {
        rc = engine::runOffscreen(engine, runConfig, &*offscreen);
    } else {
        rc = engine::runHeadless(engine, runConfig.limits);
    }
    return runConfig.finish(rc);
}
