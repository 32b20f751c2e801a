// Every shipped level's fail zones against the ground the level makes: a zone that ends the
// level must sit where a driver can see why (deep water, or a drop well below the road), and
// none may lie on gentle ground just off the road, where a bus that strays a few metres would
// fail with nothing to warn of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rules/level_layout.h"
#include "world/terrain.h"

namespace {

using engine::Vec2;

struct Nearest {
    float distanceM = 1e9f;  ///< from the route's centre line
    float alongM = 0;        ///< where along the route
};

Nearest nearestOnRoute(const std::vector<Vec2>& route, Vec2 p) {
    Nearest best;
    float along = 0;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const Vec2 a = route[i], b = route[i + 1];
        const float len = glm::length(b - a);
        const float u = len > 0 ? std::clamp(glm::dot(p - a, b - a) / (len * len), 0.0f, 1.0f) : 0;
        const float d = glm::length(a + (b - a) * u - p);
        if (d < best.distanceM) best = {d, along + u * len};
        along += len;
    }
    return best;
}

TEST(FailZoneGround, EachZoneHasAVisibleReasonAndNoneLiesOnGentleGroundBesideTheRoad) {
    auto all = game::loadAllLevels(std::string(SWITCHBACK_SOURCE_DIR) + "/assets/levels");
    ASSERT_TRUE(all) << all.error.message();
    // The first few metres off the road a straying bus reaches before its driver can react.
    constexpr float kStrayM = 4.0f;
    // Ground this far under the road reads as a drop from the driving seat.
    constexpr float kDropM = 2.5f;
    constexpr float kDeepWaterM = 0.5f;
    for (const game::LevelLayout& L : *all.value) {
        if (L.failZones.empty()) continue;
        const game::TerrainData t = game::generateLevelTerrain(L);
        const float edge = L.road.widthM * 0.5f + L.road.shoulderM;
        for (size_t z = 0; z < L.failZones.size(); ++z) {
            const game::GroundBox& box = L.failZones[z].area;
            SCOPED_TRACE("level " + std::to_string(L.level) + " failZones[" + std::to_string(z) +
                         "] (" + L.failZones[z].reason + ")");
            const float h = glm::radians(box.headingDeg);
            const Vec2 fwd{std::sin(h), std::cos(h)}, right{fwd.y, -fwd.x};
            int samples = 0, reasoned = 0, gentleNearRoad = 0;
            for (float u = -0.5f; u <= 0.5f; u += 0.125f)
                for (float v = -0.5f; v <= 0.5f; v += 0.0625f) {
                    const Vec2 p = box.centre + right * (u * box.size.x) + fwd * (v * box.size.z);
                    const Nearest n = nearestOnRoute(L.route, p);
                    const float road = t.roadHeightAtDistance(n.alongM);
                    const float below = road - t.heightAt(p.x, p.y);
                    const bool deep = t.waterDepthAt(p.x, p.y) >= kDeepWaterM;
                    ++samples;
                    if (deep || below >= kDropM) ++reasoned;
                    if (!deep && below < kDropM && n.distanceM < edge + kStrayM) ++gentleNearRoad;
                }
            EXPECT_GE(reasoned * 2, samples) << "most of the zone is deep water or a drop";
            EXPECT_EQ(gentleNearRoad, 0)
                << "points on gentle ground within " << kStrayM << " m of the road's edge";
        }
    }
}

}  // namespace
