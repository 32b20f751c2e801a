// Weather figures: level 4 (the railway level) under the built-in driver, rendered off-screen
// at 1280x720 at the quality a fresh install plays at, frame times after the first 2 s:
//   drive_sunny_day_frame_ms_median    by day in the sun
//   drive_rain_night_frame_ms_median   at night in the rain: street lamps, headlights' share of
//                                      the lamps, rain streaks round the camera, thicker fog
//   drive_rain_night_vs_sunny_day      the ratio of the two medians, measured in one run

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "engine/core/engine.h"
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

namespace {

using Clock = std::chrono::steady_clock;

struct Setting {
    int weather, daynight;
};

/// Wall milliseconds of each frame after the first 2 s of a 14 s drive; empty on failure.
std::vector<double> drive(game::GameContent& content, Setting s) {
    std::vector<double> ms;
    engine::Engine eng;
    auto r = engine::makeGlRenderer();
    if (!r->ok()) return ms;
    r->setOffscreenOutput(1280, 720);
    eng.input().setScreenSize({1280, 720});
    engine::GlRenderer* gl = r.get();
    eng.setRenderer(std::move(r));
    eng.store().setInt(game::keys::kWeather, s.weather);
    eng.store().setInt(game::keys::kDayNight, s.daynight);
    eng.store().setInt(game::keys::kSound2, game::codes::kSoundOn);
    content.launch = {4, 1, true};
    game::runState(eng).timeMode = true;
    game::registerSounds(eng.resources());
    game::registerScenes(eng, content);
    eng.service<engine::QualitySettings>().setLevel(
        game::qualityLevelForGraphic(game::codes::kGraphicLow));
    eng.loadFirstScene(game::scenes::kGameplay);
    gl->prepare(eng.scene());
    while (eng.time().time < 14.0) {
        const auto t0 = Clock::now();
        eng.frame(1.0 / 60);
        glFinish();
        if (eng.time().time > 2.0)
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return ms;
}

}  // namespace

int main() {
    engine::setLogLevel(engine::LogLevel::Warn);
    game::GameContent content;
    if (!bench::loadShippedContent(content)) return 1;
    std::string error;
    engine::EglOffscreen ctx;
    if (!ctx.create(error)) {
        std::fprintf(stderr, "no off-screen context: %s\n", error.c_str());
        return 1;
    }
    const std::vector<double> sunny =
        drive(content, {game::codes::kWeatherSunny, game::codes::kDay});
    const std::vector<double> rainNight =
        drive(content, {game::codes::kWeatherRain, game::codes::kNight});
    if (sunny.size() < 300 || rainNight.size() < 300) {
        std::fprintf(stderr, "too few frames\n");
        return 1;
    }
    const double a = bench::median(sunny), b = bench::median(rainNight);
    bench::printFigure("drive_sunny_day_frame_ms_median", a, "ms");
    bench::printFigure("drive_rain_night_frame_ms_median", b, "ms");
    bench::printFigure("drive_rain_night_vs_sunny_day", b / a, "x");
    return 0;
}
