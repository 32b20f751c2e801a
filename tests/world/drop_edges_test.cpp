// Guard rails along the drops beside the shipped levels' roads: the high passes have them,
// each post stands at the top of a real drop, off the road and out of the water, and the
// gentle first level has none.

#include "world/drop_edges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace game {
namespace {

using engine::Vec2;

TEST(DropEdges, RailsStandAtTheTopOfRealDropsOnTheHighPassesOnly) {
    auto all = loadAllLevels(std::string(SWITCHBACK_SOURCE_DIR) + "/assets/levels");
    ASSERT_TRUE(all) << all.error.message();
    const DropEdgeRules rules;
    for (const LevelLayout& L : *all.value) {
        SCOPED_TRACE(L.file);
        const TerrainData t = generateLevelTerrain(L);
        const std::vector<DropEdgePost> posts = dropEdgePosts(L, t, rules);
        if (L.level == 1) {
            EXPECT_TRUE(posts.empty()) << "a valley road has nothing to fall from";
        }
        // The passes run along drops for a good part of the way, on both sides over the level.
        if (L.level >= 8) {
            EXPECT_GE(float(posts.size()) * rules.stepM, 0.1f * L.routeLength()) << posts.size();
            int right = 0, left = 0;
            for (const DropEdgePost& p : posts) (p.side > 0 ? right : left) += 1;
            EXPECT_GT(right, 0);
            EXPECT_GT(left, 0);
        }
        const float edge = L.road.widthM * 0.5f + L.road.shoulderM;
        for (const DropEdgePost& p : posts) {
            const Vec2 xz{p.position.x, p.position.z};
            // Past the shoulder of every stretch of road, a hairpin's other leg included.
            EXPECT_GE(std::fabs(L.closestPoint(xz).lateralM), edge) << p.alongM;
            EXPECT_NE(t.surfaceAt(xz.x, xz.y), SurfaceType::Road) << p.alongM;
            EXPECT_EQ(t.waterDepthAt(xz.x, xz.y), 0) << p.alongM;
            EXPECT_NEAR(p.position.y, t.heightAt(xz.x, xz.y), 1e-4f);
            // The ground past the post lies well below the road.
            const Vec2 out = xz + (xz - L.pointAtDistance(p.alongM)) /
                                      glm::length(xz - L.pointAtDistance(p.alongM)) * rules.lookM;
            EXPECT_LE(t.heightAt(out.x, out.y), t.roadHeightAtDistance(p.alongM) - rules.dropM)
                << p.alongM;
        }
    }
}

}  // namespace
}  // namespace game
