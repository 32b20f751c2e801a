// The world seen from the chase camera, drawn off-screen through the GL renderer in small
// frames. Every level at every quality, and each environment in each weather by day and by
// night: the road ahead differs clearly from the verge beside it; under a clear sky no pixel
// of the ground near the bus shows the sky through it, and the bus covers a sensible share of
// the picture. Then, in each environment, the weather on the ground: snow brighter than the
// sunny ground, rain darker, and by night the headlamps lighting the road far ahead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cockpit/bus_components_script.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/button.h"
#include "rules/game_constants.h"
#include "rules/level_layout.h"
#include "rules/run_state.h"
#include "scenes/environment_look.h"
#include "scenes/game_content.h"
#include "scenes/gameplay_scene.h"
#include "tests/support/offscreen_gl_suite.h"
#include "tests/support/shipped_content.h"
#include "world/setting_script.h"
#include "world/terrain.h"

namespace {

using engine::Vec2;
using engine::Vec3;
namespace codes = game::codes;

constexpr int kW = 320, kH = 180;

struct Sight {
    int level;
    int quality;
    int environment;
    int weather;   ///< 1 rain, 2 snow, 3 sunny
    int daynight;  ///< 1 day, 2 night
};

std::string nameOf(const testing::TestParamInfo<Sight>& i) {
    const char* weather[] = {"", "Rain", "Snow", "Sunny"};
    return "Level" + std::to_string(i.param.level) + "Quality" + std::to_string(i.param.quality) +
           "Environment" + std::to_string(i.param.environment) + weather[i.param.weather] +
           (i.param.daynight == 2 ? "Night" : "Day");
}

struct Mean {
    double r = 0, g = 0, b = 0;
    int n = 0;
    void add(const uint8_t* p) { r += p[0], g += p[1], b += p[2], ++n; }
    Vec3 value() const { return n ? Vec3(float(r / n), float(g / n), float(b / n)) : Vec3(0); }
    float luminance() const {
        const Vec3 v = value();
        return 0.2126f * v.x + 0.7152f * v.y + 0.0722f * v.z;
    }
};

std::string text(const Vec3& c) {
    std::ostringstream s;
    s << c.x << "," << c.y << "," << c.z;
    return s.str();
}

/// The pixels of the road and of the verge beside it, `from` to `to` metres ahead of the bus.
struct Ground {
    Mean road, verge;
    int skyPixels = 0;    ///< sampled points whose pixel just under the ground shows a clear sky
    std::string skySeen;  ///< the first of them
};

class ChaseView : public testing_support::OffscreenGlSuite {
protected:
    /// Level `c.level` in its environment, weather and time of day at its quality, past the
    /// objective, the HUD out of the way, drawn once.
    void open(const Sight& c) {
        std::string error;
        ASSERT_TRUE(testing_support::launchLikeTheProgram(eng_, content_, c.level, 1, error))
            << error;
        content_.launch.autoplay = false;
        eng_.store().setInt(game::keys::kEnvironment, c.environment);
        eng_.store().setInt(game::keys::kWeather, c.weather);
        eng_.store().setInt(game::keys::kDayNight, c.daynight);
        startScene(kW, kH, "ChaseView",
                   [this](engine::Scene& s) { game::buildGameplayScene(s, content_); });
        if (HasFatalFailure() || IsSkipped()) return;
        quality().setLevel(c.quality);
        eng_.frame(1.0 / 60);
        engine::GameObject* ok = eng_.scene().Find("OkButton");
        ASSERT_NE(ok, nullptr);
        ok->GetComponent<engine::Button>()->press();
        settle(90);
        hud_ = eng_.scene().Find("HUD");
        if (hud_) hud_->SetActive(false);
        level_ = c.level;
        bus_ = eng_.scene().FindWithTag("Bus");
        engine::GameObject* cam = eng_.scene().Find("Main Camera");
        ASSERT_NE(bus_, nullptr);
        ASSERT_NE(cam, nullptr);
        ASSERT_TRUE(cam->activeInHierarchy()) << "the chase camera draws";
        cam_ = cam->GetComponent<engine::Camera>();
        draw();
    }

    void settle(int frames) {
        for (int i = 0; i < frames; ++i) eng_.frame(1.0 / 60);
    }
    /// Draws a frame without moving anything and reads it back.
    void draw() {
        eng_.frame(1e-6);
        ASSERT_TRUE(gl_->readPixels(px_));
    }

    /// Samples the drawn frame along the route `from` to `to` m ahead of the bus. Road: across
    /// the middle half of the road. Verge: past the shoulder, 3 to 7 m out either side, off
    /// water. Only pixels off the bus (outside the box its corners span on screen).
    Ground ground(float from, float to) {
        const game::LevelLayout& layout = content_.levels()[size_t(level_ - 1)];
        const game::TerrainData& t = *content_.terrain(size_t(level_ - 1));
        const Vec3 busAt = bus_->transform().position();
        float here = 0, nearest = 1e9f;
        for (float s = 0; s < std::min(layout.routeLength(), 200.0f); s += 0.5f) {
            const float d = glm::length(layout.pointAtDistance(s) - Vec2(busAt.x, busAt.z));
            if (d < nearest) nearest = d, here = s;
        }
        const Vec2 screen(kW, kH);
        Vec2 busLo(1e9f), busHi(-1e9f);
        for (float x : {-1.6f, 1.6f})
            for (float y : {0.0f, 3.8f})
                for (float z : {-7.0f, 7.0f}) {
                    const Vec3 p = cam_->worldToScreenPoint(
                        bus_->transform().transformPoint({x, y, z}), screen);
                    busLo = glm::min(busLo, Vec2(p.x, p.y));
                    busHi = glm::max(busHi, Vec2(p.x, p.y));
                }
        Ground out;
        auto sample = [&](Vec2 xz, Mean& into) {
            const Vec3 w{xz.x, t.surfaceHeightAt(xz.x, xz.y) + 0.05f, xz.y};
            const Vec3 p = cam_->worldToScreenPoint(w, screen);
            if (p.z <= 1 || p.x < 0 || p.y < 0 || p.x >= kW || p.y >= kH) return;
            if (p.x > busLo.x && p.x < busHi.x && p.y > busLo.y && p.y < busHi.y) return;
            into.add(&px_[(size_t(p.y) * kW + size_t(p.x)) * 4]);
            // The sky through a gap in the ground: a clear sky's blue where a point just under
            // the surface is seen (under it, as the ground drawn coarser far off may lie a
            // little below the true surface where the road tops a crest against the sky).
            const Vec3 under = cam_->worldToScreenPoint(w - Vec3(0, 0.35f, 0), screen);
            if (under.z <= 1 || under.x < 0 || under.y < 0 || under.x >= kW || under.y >= kH)
                return;
            const uint8_t* c = &px_[(size_t(under.y) * kW + size_t(under.x)) * 4];
            if (c[2] > c[0] + 40 && c[2] > c[1] + 12) {
                if (!out.skyPixels)
                    out.skySeen = text(Vec3(c[0], c[1], c[2])) + " at " +
                                  std::to_string(int(under.x)) + "," + std::to_string(int(under.y));
                ++out.skyPixels;
            }
        };
        const float half = layout.road.widthM * 0.5f;
        const float edge = half + layout.road.shoulderM;
        for (float d = from; d <= to; d += 1.0f) {
            const Vec2 at = layout.pointAtDistance(here + d);
            const Vec2 tan = layout.tangentAtDistance(here + d);
            const Vec2 right{tan.y, -tan.x};
            for (float o = -0.5f * half; o <= 0.5f * half; o += 0.5f)
                sample(at + right * o, out.road);
            for (float o = edge + 3.0f; o <= edge + 7.0f; o += 0.5f)
                for (float side : {-1.0f, 1.0f}) {
                    const Vec2 p = at + right * (side * o);
                    if (t.waterDepthAt(p.x, p.y) > 0.05f) continue;
                    sample(p, out.verge);
                }
        }
        return out;
    }

    /// Share of the frame that changes when the bus (and with it its shadow) is not drawn.
    float busShare() {
        const std::vector<uint8_t> with = px_;
        bus_->SetActive(false);
        draw();
        bus_->SetActive(true);
        int n = 0;
        for (size_t i = 0; i + 3 < with.size(); i += 4)
            if (std::abs(int(with[i]) - int(px_[i])) + std::abs(int(with[i + 1]) - px_[i + 1]) +
                    std::abs(int(with[i + 2]) - px_[i + 2]) >
                36)
                ++n;
        px_ = with;
        return float(n) / float(kW * kH);
    }

    /// Calls a weather or time-of-day operation of the level's environment component.
    void setting(const char* op) {
        auto* s = eng_.scene().FindObjectOfType<game::SettingScript>();
        ASSERT_NE(s, nullptr);
        s->call(op);
        settle(3);
        draw();
    }

    game::GameContent content_;
    int level_ = 1;
    engine::GameObject* bus_ = nullptr;
    engine::GameObject* hud_ = nullptr;
    const engine::Camera* cam_ = nullptr;
    std::vector<uint8_t> px_;
};

class RoadSight : public ChaseView, public testing::WithParamInterface<Sight> {};

TEST_P(RoadSight, RoadStandsOutNoSkyShowsThroughTheGroundAndTheBusIsInView) {
    const Sight c = GetParam();
    open(c);
    if (HasFatalFailure() || IsSkipped()) return;
    const Ground g = ground(14, 60);
    ASSERT_GT(g.road.n, 50);
    ASSERT_GT(g.verge.n, 50);
    const Vec3 r = g.road.value(), v = g.verge.value();
    RecordProperty("road", text(r));
    RecordProperty("verge", text(v));
    // Apart, in colour or brightness, by a third of how bright the two are (a night scene is
    // dark all over) and by more than a step of rounding at the least.
    const float bright = (r.x + r.y + r.z + v.x + v.y + v.z) / 6.0f;
    const std::string seen = "road " + text(r) + "  verge " + text(v);
    EXPECT_GT(glm::length(r - v), 12.0f) << seen;
    EXPECT_GT(glm::length(r - v) / bright, 0.35f) << seen;

    // Under a clear day sky: no gap in the ground lets the sky through, and the bus is plainly
    // in the picture without filling it.
    if (c.weather != codes::kWeatherSunny || c.daynight != 1) return;
    EXPECT_EQ(g.skyPixels, 0) << "sky-coloured pixel on the ground: " << g.skySeen;
    const float share = busShare();
    RecordProperty("bus share", std::to_string(share));
    EXPECT_GT(share, 0.012f) << "the bus's silhouette";
    EXPECT_LT(share, 0.25f);
}

std::vector<Sight> sights() {
    std::vector<Sight> all;
    for (int level = 1; level <= 10; ++level)
        for (int q = 0; q < engine::QualitySettings::kLevels; ++q)
            all.push_back({level, q, 1, codes::kWeatherSunny, 1});
    // Each environment in each weather by day and by night, on a level of its own.
    const int levelOf[] = {0, 10, 5, 1};
    for (int e = 1; e <= game::kEnvironmentCount; ++e)
        for (int daynight : {1, 2})
            for (int weather : {codes::kWeatherSunny, codes::kWeatherRain, codes::kWeatherSnow}) {
                const bool above = e == 1 && weather == codes::kWeatherSunny && daynight == 1;
                if (!above) all.push_back({levelOf[e], 2, e, weather, daynight});
            }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Views, RoadSight, testing::ValuesIn(sights()), nameOf);

class WeatherOnTheGround : public ChaseView, public testing::WithParamInterface<int> {};

TEST_P(WeatherOnTheGround, SnowBrightensRainDarkensAndHeadlampsLightTheRoadAtNight) {
    const int environment = GetParam();
    open({4, 2, environment, codes::kWeatherSunny, 1});
    if (HasFatalFailure() || IsSkipped()) return;
    const Ground dry = ground(10, 40);
    const float sunny = dry.verge.luminance();
    setting("Snowclick");
    const float snow = ground(10, 40).verge.luminance();
    setting("Rainclick");
    const Ground wet = ground(10, 40);
    const float rain = wet.verge.luminance();
    RecordProperty("verge", "sun " + std::to_string(sunny) + " snow " + std::to_string(snow) +
                                " rain " + std::to_string(rain));
    EXPECT_GT(snow, sunny + 20.0f) << "snow lies on the ground";
    EXPECT_LT(rain, sunny - 10.0f) << "rain darkens the ground";
    // The wet road shines where the grass beside it stays matt: it stands out from the verge
    // more than in the sun.
    const float dryRatio = dry.road.luminance() / sunny, wetRatio = wet.road.luminance() / rain;
    RecordProperty("road over verge",
                   "dry " + std::to_string(dryRatio) + " wet " + std::to_string(wetRatio));
    EXPECT_GT(wetRatio, dryRatio * 1.15f) << "the wet road shines";

    // By night the road 40 to 60 m ahead is dark without the headlamps and plainly lit with
    // them, the verge beside it less so.
    setting("Sunnyclick");
    setting("nightclick");
    const Ground dark = ground(40, 60);
    // The cockpit's lamp switches sit with the HUD.
    if (hud_) hud_->SetActive(true);
    auto* lamps = eng_.scene().FindObjectOfType<game::BusComponentsScript>();
    ASSERT_NE(lamps, nullptr);
    lamps->headlightclicked();
    if (hud_) hud_->SetActive(false);
    settle(2);
    draw();
    const Ground lit = ground(40, 60);
    RecordProperty("night road", "dark " + std::to_string(dark.road.luminance()) + " lit " +
                                     std::to_string(lit.road.luminance()));
    EXPECT_GT(lit.road.luminance(), dark.road.luminance() + 15.0f) << "the headlamps reach";
    EXPECT_GT(glm::length(lit.road.value() - lit.verge.value()), 12.0f)
        << "road " << text(lit.road.value()) << "  verge " << text(lit.verge.value());
}

INSTANTIATE_TEST_SUITE_P(Environments, WeatherOnTheGround,
                         testing::Range(1, game::kEnvironmentCount + 1),
                         [](const testing::TestParamInfo<int>& i) {
                             return "Environment" + std::to_string(i.param);
                         });

}  // namespace
