// Lines and profiles along the route, the river and the railway.
#include <algorithm>
#include <cmath>
#include <limits>

#include "world/terrain_build.h"

namespace game::terrain_build {

// Works on polylines and on height profiles sampled along them, measuring by arc length from the
// first point. planRoad shows the chain: resample spaces points along the route, boxSmooth
// averages the heights taken there, and gradeProfile pins spans and limits the slope.
// firstCrossing gives the distances along both lines where they meet, and nearestWithin the place
// along a line nearest to each grid sample, so both share the profiles' measure. Nothing is kept
// between calls.
std::optional<std::pair<float, float>> firstCrossing(const std::vector<Vec2>& p,
                                                     const std::vector<Vec2>& q) {
    float accP = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const Vec2 a = p[i], r = p[i + 1] - p[i];
        float accQ = 0;
        for (size_t j = 0; j + 1 < q.size(); ++j) {
            const Vec2 c = q[j], s = q[j + 1] - q[j];
            const float den = r.x * s.y - r.y * s.x;
            // A zero determinant means parallel segments or one of no length; skipping them avoids
            // the division below, so overlapping collinear stretches count as no crossing.
            if (std::fabs(den) > 1e-9f) {
                const Vec2 ac = c - a;
                const float t = (ac.x * s.y - ac.y * s.x) / den;
                const float u = (ac.x * r.y - ac.y * r.x) / den;
                if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
                    return std::make_pair(accP + t * glm::length(r), accQ + u * glm::length(s));
            }
            accQ += glm::length(s);
        }
        accP += glm::length(r);
    }
    return std::nullopt;
}

namespace {

float polylineLength(const std::vector<Vec2>& pts) {
    float len = 0;
    for (size_t i = 1; i < pts.size(); ++i) len += glm::length(pts[i] - pts[i - 1]);
    return len;
}

}  // namespace

std::vector<Vec2> resample(const std::vector<Vec2>& pts, float stepM) {
    std::vector<Vec2> out;
    if (pts.empty()) return out;
    const float total = polylineLength(pts);
    // Rounding up makes the last interval the short one: a 25 m line at a 10 m step gives points
    // at 0, 10, 20 and 25. Even a line of no length gives two points.
    const int n = std::max(1, static_cast<int>(std::ceil(total / stepM)));
    size_t seg = 0;
    float segStart = 0;
    for (int k = 0; k <= n; ++k) {
        const float d = std::min(total, k * stepM);
        // d only grows, so the search resumes from the last segment reached.
        while (seg + 2 < pts.size() && segStart + glm::length(pts[seg + 1] - pts[seg]) < d) {
            segStart += glm::length(pts[seg + 1] - pts[seg]);
            ++seg;
        }
        const float len = glm::length(pts[seg + 1 < pts.size() ? seg + 1 : seg] - pts[seg]);
        const float t = len > 0 ? std::clamp((d - segStart) / len, 0.0f, 1.0f) : 0.0f;
        out.push_back(seg + 1 < pts.size() ? pts[seg] + (pts[seg + 1] - pts[seg]) * t : pts[seg]);
    }
    return out;
}

std::vector<float> boxSmooth(const std::vector<float>& v, int windowSamples) {
    if (windowSamples <= 1 || v.empty()) return v;
    const int half = windowSamples / 2;
    const int n = static_cast<int>(v.size());
    std::vector<double> prefix(v.size() + 1, 0.0);
    for (int i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + v[i];
    std::vector<float> out(v.size());
    for (int i = 0; i < n; ++i) {
        // The window shrinks at the ends, so the divisor is the true count: with half 2, sample 0
        // averages samples 0 to 2. An even width acts as the next odd one, 4 like 5.
        const int a = std::max(0, i - half), b = std::min(n - 1, i + half);
        out[i] = static_cast<float>((prefix[b + 1] - prefix[a]) / (b - a + 1));
    }
    return out;
}

// Visits, for each segment, just the samples in its bounding box grown by reach. Samples farther
// off keep an infinite distance and an along of 0, so callers must test the distance before using
// along. On a tie the earlier segment stays.
Nearest nearestWithin(const Grid& g, const std::vector<Vec2>& pts, float reach) {
    Nearest n;
    n.distance.assign(static_cast<size_t>(g.nx) * g.nz, std::numeric_limits<float>::infinity());
    n.along.assign(n.distance.size(), 0.0f);
    float acc = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[i + 1];
        const float len = glm::length(b - a);
        const Vec2 lo = glm::min(a, b) - Vec2(reach), hi = glm::max(a, b) + Vec2(reach);
        const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - g.origin.x) / g.spacing)));
        const int x1 =
            std::min(g.nx - 1, static_cast<int>(std::ceil((hi.x - g.origin.x) / g.spacing)));
        const int z0 = std::max(0, static_cast<int>(std::floor((lo.y - g.origin.y) / g.spacing)));
        const int z1 =
            std::min(g.nz - 1, static_cast<int>(std::ceil((hi.y - g.origin.y) / g.spacing)));
        for (int iz = z0; iz <= z1; ++iz)
            for (int ix = x0; ix <= x1; ++ix) {
                const auto [d, t] = segmentDistance(g.at(ix, iz), a, b);
                const size_t k = g.index(ix, iz);
                if (d <= reach && d < n.distance[k]) {
                    n.distance[k] = d;
                    n.along[k] = acc + t * len;
                }
            }
        acc += len;
    }
    return n;
}

std::vector<float> gradeProfile(std::vector<float> target, float stepM, float grade,
                                const std::vector<FixedSpan>& spans) {
    const float maxStep = grade * stepM;
    for (const FixedSpan& s : spans)
        for (size_t i = 0; i < target.size(); ++i) {
            const float d = static_cast<float>(i) * stepM;
            // Zero inside the span, ends included. At a grade of 0.1, a sample 6 m outside a span
            // of height 5 is held between 4.4 and 5.6.
            const float gap = d < s.fromM ? s.fromM - d : (d > s.toM ? d - s.toM : 0.0f);
            if (gap == 0) {
                target[i] = s.heightM;
            } else {
                // A cone of the allowed grade around the span keeps the passes below from
                // moving the span itself.
                target[i] = std::clamp(target[i], s.heightM - grade * gap, s.heightM + grade * gap);
            }
        }
    // Each sample follows the already adjusted one before it: with a maxStep of 1, heights 0, 5, 5
    // become 0, 1, 2.
    for (size_t i = 1; i < target.size(); ++i)
        target[i] = std::clamp(target[i], target[i - 1] - maxStep, target[i - 1] + maxStep);
    for (size_t i = target.size() - 1; i-- > 0;)
        target[i] = std::clamp(target[i], target[i + 1] - maxStep, target[i + 1] + maxStep);
    return target;
}

}  // namespace game::terrain_build
