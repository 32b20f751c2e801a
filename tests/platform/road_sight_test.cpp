// The road seen from the chase camera, drawn off-screen through the GL renderer: on levels 1, 5
// and 10, at every quality and in rain, snow and the dark, the pixels of the road ahead and the
// pixels of the verge beside it must differ clearly in colour, so the road reads as a road.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/button.h"
#include "rules/game_constants.h"
#include "rules/level_layout.h"
#include "rules/run_state.h"
#include "scenes/game_content.h"
#include "scenes/gameplay_scene.h"
#include "tests/support/offscreen_gl_suite.h"
#include "tests/support/shipped_content.h"
#include "world/terrain.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kW = 640, kH = 360;

struct Sight {
    int level;
    int quality;
    int weather;   ///< 1 rain, 2 snow, 3 sunny
    int daynight;  ///< 1 day, 2 night
};

std::string nameOf(const testing::TestParamInfo<Sight>& i) {
    const char* weather[] = {"", "Rain", "Snow", "Sunny"};
    return "Level" + std::to_string(i.param.level) + "Quality" + std::to_string(i.param.quality) +
           weather[i.param.weather] + (i.param.daynight == 2 ? "Night" : "Day");
}

struct Mean {
    double r = 0, g = 0, b = 0;
    int n = 0;
    void add(const uint8_t* p) { r += p[0], g += p[1], b += p[2], ++n; }
    Vec3 value() const { return n ? Vec3(float(r / n), float(g / n), float(b / n)) : Vec3(0); }
};

class RoadSight : public testing_support::OffscreenGlSuite,
                  public testing::WithParamInterface<Sight> {};

TEST_P(RoadSight, RoadAheadStandsOutFromTheVerge) {
    const Sight c = GetParam();
    if (!haveContext()) GTEST_SKIP() << "no EGL display: " << skipReason();
    game::GameContent content;
    std::string error;
    ASSERT_TRUE(testing_support::launchLikeTheProgram(eng_, content, c.level, 1, error)) << error;
    content.launch.autoplay = false;
    eng_.store().setInt(game::keys::kWeather, c.weather);
    eng_.store().setInt(game::keys::kDayNight, c.daynight);
    startScene(kW, kH, "RoadSight",
               [&content](engine::Scene& s) { game::buildGameplayScene(s, content); });
    engine::QualitySettings::setLevel(c.quality);
    eng_.frame(1.0 / 60);
    // Past the objective, the driving view; then the HUD out of the way.
    engine::GameObject* ok = eng_.scene().Find("OkButton");
    ASSERT_NE(ok, nullptr);
    ok->GetComponent<engine::Button>()->press();
    for (int i = 0; i < 90; ++i) eng_.frame(1.0 / 60);
    if (engine::GameObject* hud = eng_.scene().Find("HUD")) hud->SetActive(false);
    eng_.frame(1.0 / 60);
    std::vector<uint8_t> px;
    ASSERT_TRUE(gl_->readPixels(px));

    const game::LevelLayout& layout = content.levels()[size_t(c.level - 1)];
    const game::TerrainData& ground = *content.terrain(size_t(c.level - 1));
    engine::GameObject* camObject = eng_.scene().Find("Main Camera");
    engine::GameObject* bus = eng_.scene().FindWithTag("Bus");
    ASSERT_NE(camObject, nullptr);
    ASSERT_NE(bus, nullptr);
    const engine::Camera& cam = *camObject->GetComponent<engine::Camera>();
    const Vec3 busAt = bus->transform().position();
    ASSERT_TRUE(camObject->activeInHierarchy()) << "the chase camera draws";

    // Where the bus stands along the route.
    float here = 0, nearest = 1e9f;
    for (float s = 0; s < std::min(layout.routeLength(), 200.0f); s += 0.5f) {
        const float d = glm::length(layout.pointAtDistance(s) - Vec2(busAt.x, busAt.z));
        if (d < nearest) nearest = d, here = s;
    }
    // Road: across the middle half of the road, 14 to 60 m on. Verge: past the shoulder, 3 to
    // 7 m out either side. Only pixels off the bus: outside the box its corners span on screen.
    const Vec2 screen(kW, kH);
    Vec2 busLo(1e9f), busHi(-1e9f);
    for (float x : {-1.6f, 1.6f})
        for (float y : {0.0f, 3.8f})
            for (float z : {-7.0f, 7.0f}) {
                const Vec3 corner = bus->transform().transformPoint({x, y, z});
                const Vec3 p = cam.worldToScreenPoint(corner, screen);
                busLo = glm::min(busLo, Vec2(p.x, p.y));
                busHi = glm::max(busHi, Vec2(p.x, p.y));
            }
    auto sample = [&](Vec2 xz, Mean& into) {
        const Vec3 w{xz.x, ground.surfaceHeightAt(xz.x, xz.y) + 0.05f, xz.y};
        const Vec3 p = cam.worldToScreenPoint(w, screen);
        if (p.z <= 1 || p.x < 0 || p.y < 0 || p.x >= kW || p.y >= kH) return;
        if (p.x > busLo.x && p.x < busHi.x && p.y > busLo.y && p.y < busHi.y) return;
        into.add(&px[(size_t(p.y) * kW + size_t(p.x)) * 4]);
    };
    Mean road, verge;
    const float half = layout.road.widthM * 0.5f;
    const float edge = half + layout.road.shoulderM;
    for (float d = 14; d <= 60; d += 1.0f) {
        const Vec2 at = layout.pointAtDistance(here + d), tan = layout.tangentAtDistance(here + d);
        const Vec2 right{tan.y, -tan.x};
        for (float o = -0.5f * half; o <= 0.5f * half; o += 0.5f) sample(at + right * o, road);
        for (float o = edge + 3.0f; o <= edge + 7.0f; o += 0.5f)
            for (float side : {-1.0f, 1.0f}) {
                const Vec2 p = at + right * (side * o);
                if (ground.waterDepthAt(p.x, p.y) > 0.05f) continue;
                sample(p, verge);
            }
    }
    ASSERT_GT(road.n, 50);
    ASSERT_GT(verge.n, 50);
    const Vec3 r = road.value(), v = verge.value();
    const float apart = glm::length(r - v);
    RecordProperty("road",
                   std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.z));
    RecordProperty("verge",
                   std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z));
    // Apart, in colour or brightness, by a third of how bright the two are (a night scene is
    // dark all over) and by more than a step of rounding at the least.
    const float bright = (r.x + r.y + r.z + v.x + v.y + v.z) / 6.0f;
    std::ostringstream seen;
    seen << "road " << r.x << "," << r.y << "," << r.z << "  verge " << v.x << "," << v.y << ","
         << v.z;
    EXPECT_GT(apart, 12.0f) << seen.str();
    EXPECT_GT(apart / bright, 0.35f) << seen.str();
}

std::vector<Sight> sights() {
    std::vector<Sight> all;
    for (int level : {1, 5, 10}) {
        for (int q = 0; q < engine::QualitySettings::kLevels; ++q) all.push_back({level, q, 3, 1});
        all.push_back({level, 0, 1, 1});  // rain by day
        all.push_back({level, 0, 2, 1});  // snow by day
        all.push_back({level, 0, 1, 2});  // rain by night
        all.push_back({level, 0, 2, 2});  // snow by night
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Levels, RoadSight, testing::ValuesIn(sights()), nameOf);

}  // namespace
