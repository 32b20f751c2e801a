/*
 * Turns scatter rules and forest areas into a flat list of instances by drawing candidate spots
 * and testing each against road, water, field edge and neighbours. Each rule or forest starts its
 * own generator from its own seed, so its draws do not depend on how many the others made.
 * Candidates go through one shared Placer, which appends the accepted ones to the result. Since
 * rules append in order, the list's size at a rule's start marks where its own instances begin.
 */
#include "world/scenery_scatter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game {

using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;

/// splitmix64: the same numbers on every platform, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [lo, hi).
    float range(float lo, float hi) {
        // The shift keeps the top 24 bits, which a float holds exactly; dividing by 2^24 gives a
        // fraction that stays below 1.
        return lo + (hi - lo) * static_cast<float>(next() >> 40) / 16777216.0f;
    }

private:
    std::uint64_t state_;
};

// Keeps references to the layout, the terrain and the output list, so all three must outlive it.
// The clearance it works out once is half the road, the shoulder and one metre more.
class Placer {
public:
    Placer(const LevelLayout& L, const TerrainData& T, std::vector<SceneryInstance>& out)
        : L_(L), T_(T), out_(out), clearM_(L.road.widthM * 0.5f + L.road.shoulderM + 1.0f) {}

    /// Places one instance unless the spot is on the road, in water, off the field or closer
    /// than `spacingM` to an instance placed since `firstOfRule`.
    bool tryPlace(const std::string& type, Vec2 p, float headingDeg, float scale, float spacingM,
                  size_t firstOfRule, bool checkSpacing) {
        const Vec2 lo = T_.originXZ(), hi = lo + T_.extent();
        if (p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y) return false;
        // The lateral distance is signed by side, hence the absolute value. This test covers the
        // nearest stretch of route; the terrain's road weight and water depth are asked next.
        if (std::fabs(L_.closestPoint(p).lateralM) < clearM_) return false;
        if (T_.roadWeightAt(p.x, p.y) > 0 || T_.waterDepthAt(p.x, p.y) > 0) return false;
        // Compares with this rule's own instances only, so those of different rules may stand
        // closer together. The scan is linear, which makes a rule's cost grow with the square of
        // its count.
        if (checkSpacing)
            for (size_t i = firstOfRule; i < out_.size(); ++i) {
                const Vec2 q{out_[i].position.x, out_[i].position.z};
                if (glm::length(p - q) < spacingM) return false;
            }
        out_.push_back({type, T_.groundPoint(p), headingDeg, scale});
        return true;
    }

private:
    const LevelLayout& L_;
    const TerrainData& T_;
    std::vector<SceneryInstance>& out_;
    float clearM_;
};

// Turns a ground direction a quarter to the right: (0, 1), along +z, gives (1, 0), along +x.
Vec2 rightOf(Vec2 tangent) {
    return {tangent.y, -tangent.x};
}

}  // namespace

std::vector<SceneryInstance> scatterScenery(const LevelLayout& L, const TerrainData& T) {
    std::vector<SceneryInstance> out;
    Placer placer(L, T, out);
    const float length = L.routeLength();
    // Crowded rules give up after this many tries per wanted instance.
    constexpr int kTriesPerInstance = 12;

    for (const ScatterRule& r : L.scenery) {
        Random rng(r.seed);
        const size_t first = out.size();
        if (r.placement == ScatterPlacement::RoadEdge) {
            // Counted as well, so that a float that stops growing cannot hold the loop.
            const float end = std::min(r.toM, length) + 1e-3f;
            // From 0 to 100 m at 10 m spacing this allows 12 steps, one more than the 11 posts
            // that fit, so normally the distance test ends the loop. A start beyond the end counts
            // as zero length, not a negative one.
            const long long most =
                (long long)(std::max(0.0, double(end) - double(r.fromM)) / r.spacingM) + 2;
            float d = r.fromM;
            for (long long step = 0; step < most && d <= end; ++step, d += r.spacingM) {
                const Vec2 t = L.tangentAtDistance(d);
                const Vec2 p = L.pointAtDistance(d) + rightOf(t) * (r.side * r.minOffsetM);
                const float heading = std::atan2(t.x, t.y) * 180 / kPi;
                // No spacing test here, as the step already sets the posts apart. A refused post
                // leaves a gap, but its scale has been drawn, so the posts after it keep theirs.
                placer.tryPlace(r.type, p, heading, rng.range(r.scaleMin, r.scaleMax), r.spacingM,
                                first, false);
            }
            continue;
        }
        int placed = 0;
        for (int attempt = 0; attempt < r.count * kTriesPerInstance && placed < r.count;
             ++attempt) {
            Vec2 p;
            if (r.placement == ScatterPlacement::AlongRoute) {
                const float d = rng.range(0, length);
                const float side = rng.range(0, 1) < 0.5f ? -1.0f : 1.0f;
                p = L.pointAtDistance(d) + rightOf(L.tangentAtDistance(d)) *
                                               (side * rng.range(r.minOffsetM, r.maxOffsetM));
            } else {
                // The square root spreads spots evenly over the disc instead of crowding the
                // centre: a draw of 0.25 gives half the radius, within which a quarter of the area
                // lies.
                const float a = rng.range(0, 2 * kPi), rad = r.radiusM * std::sqrt(rng.range(0, 1));
                p = r.centre + Vec2(std::cos(a), std::sin(a)) * rad;
            }
            const float heading = rng.range(0, 360), scale = rng.range(r.scaleMin, r.scaleMax);
            if (placer.tryPlace(r.type, p, heading, scale, r.spacingM, first, true)) ++placed;
        }
    }
    for (const ForestArea& f : L.features.forests) {
        Random rng(f.seed);
        const size_t first = out.size();
        // Area in hectares times density, rounded down: a radius of 100 m is about 3.14 ha, so 100
        // trees per hectare ask for 314.
        const int wanted =
            static_cast<int>(kPi * f.radiusM * f.radiusM / 10000.0f * f.treesPerHectare);
        constexpr float kTrunkSpacingM = 3;
        int placed = 0;
        for (int attempt = 0; attempt < wanted * kTriesPerInstance && placed < wanted; ++attempt) {
            const float a = rng.range(0, 2 * kPi), rad = f.radiusM * std::sqrt(rng.range(0, 1));
            const Vec2 p = f.centre + Vec2(std::cos(a), std::sin(a)) * rad;
            if (placer.tryPlace("tree", p, rng.range(0, 360), rng.range(0.8f, 1.3f), kTrunkSpacingM,
                                first, true))
                ++placed;
        }
    }
    return out;
}

}  // namespace game
