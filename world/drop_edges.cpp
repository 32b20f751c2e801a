#include "world/drop_edges.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec2;

std::vector<DropEdgePost> dropEdgePosts(const LevelLayout& L, const TerrainData& t,
                                        const DropEdgeRules& rules) {
    std::vector<DropEdgePost> posts;
    if (L.route.size() < 2 || rules.stepM <= 0) return posts;
    const float out = L.road.widthM * 0.5f + L.road.shoulderM + rules.outsideM;
    const float length = L.routeLength();
    // Counted as well, so that a float that stops growing cannot hold the loop.
    const long long steps = static_cast<long long>(length / rules.stepM) + 1;
    for (int side : {1, -1})
        for (long long i = 0; i <= steps; ++i) {
            const float d = std::min(length, static_cast<float>(i) * rules.stepM);
            const Vec2 at = L.pointAtDistance(d), tan = L.tangentAtDistance(d);
            const Vec2 right{tan.y, -tan.x};
            const Vec2 p = at + right * (static_cast<float>(side) * out);
            const Vec2 beyond = at + right * (static_cast<float>(side) * (out + rules.lookM));
            const float road = t.roadHeightAtDistance(d);
            if (t.heightAt(beyond.x, beyond.y) > road - rules.dropM) continue;
            // Another stretch of road just outside (a hairpin's other leg) keeps the edge open;
            // judged a little out, clear of this road's own fading edge.
            const Vec2 past = at + right * (static_cast<float>(side) * (out + 1.5f));
            if (t.roadWeightAt(past.x, past.y) > 0.05f || t.waterDepthAt(p.x, p.y) > 0.02f ||
                t.waterDepthAt(beyond.x, beyond.y) > 0.02f ||
                std::fabs(t.surfaceHeightAt(p.x, p.y) - t.heightAt(p.x, p.y)) > 0.05f)
                continue;
            posts.push_back({t.groundPoint(p), d, side});
        }
    return posts;
}

}  // namespace game
