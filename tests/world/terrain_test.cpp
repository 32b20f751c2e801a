// The ground of every level: the carved road is drivable (grade within the level's limit,
// flat across), the bus starts on it, crossings and mud are where the layout puts them,
// sizes stay within what physics takes, and the same layout always gives the same ground.

#include "world/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "world/scenery_scatter.h"

namespace game {
namespace {

using engine::Vec2;

// Generates the ground for the levels and holds it against what the game needs: size, grade, cross
// slope, surfaces, water and scenery. The layouts are loaded and their terrain built once, then
// shared by the tests that need real levels. Those tests typically turn a distance along the route
// into a point and ask the terrain for the height, surface or water depth there. Points on the
// ground are Vec2, whose y is the world's z. Sampling itself is checked on a tiny height field
// filled in by hand.
struct Level {
    LevelLayout layout;
    TerrainData terrain;
};

const std::vector<Level>& shipped() {
    // The lambda runs on the first call only. The vector is not changed afterwards, so references
    // into it stay good for the rest of the run.
    static const std::vector<Level> levels = [] {
        std::vector<Level> out;
        auto all = loadAllLevels(std::string(SWITCHBACK_SOURCE_DIR) + "/assets/levels");
        if (!all) {
            // A failed load is reported here and an empty list is kept, so loops over the levels
            // would run zero times. The tests that check the list's size or that it is not empty
            // fail as well.
            ADD_FAILURE() << all.error.message();
            return out;
        }
        for (LevelLayout& L : *all.value) {
            // The terrain is generated before the layout is moved into the result; in the other
            // order it would be built from a layout already emptied.
            TerrainData T = generateLevelTerrain(L);
            out.push_back({std::move(L), std::move(T)});
        }
        return out;
    }();
    return levels;
}

// A quarter turn clockwise seen from above: heading (0, 1) gives (1, 0), and (1, 0) gives (0, -1).
// The length is unchanged, so a unit vector stays one.
Vec2 rightOf(Vec2 t) {
    return {t.y, -t.x};
}

// Share of the steepest climb of its length on the level a power zone's own climb reaches.
constexpr float kPowerShareOfSteepest = 0.6f;

TEST(LevelTerrain, FitsWhatPhysicsTakesAndCoversTheRoute) {
    ASSERT_EQ(shipped().size(), 10u);
    for (const Level& lv : shipped()) {
        SCOPED_TRACE(lv.layout.file);
        const TerrainData& T = lv.terrain;
        EXPECT_LE(T.grid.columns, kMaxTerrainSamples);
        EXPECT_LE(T.grid.rows, kMaxTerrainSamples);
        // The cast comes before the multiplication, so the product is worked out in size_t and
        // matches the type of size().
        EXPECT_EQ(T.grid.heights.size(), static_cast<size_t>(T.grid.columns) * T.grid.rows);
        EXPECT_EQ(T.roadMask.size(), T.grid.heights.size());
        EXPECT_LE(T.grid.cellSize, 3.0f) << "the road would be too coarse to drive";
        // Each point of the route keeps 50 m from all four edges. Height lookups beyond the grid
        // are clamped to its edge, so the margin keeps real ground around the road.
        for (Vec2 p : lv.layout.route) {
            EXPECT_GE(p.x - T.originXZ().x, 50);
            EXPECT_GE(p.y - T.originXZ().y, 50);
            EXPECT_GE(T.originXZ().x + T.extent().x - p.x, 50);
            EXPECT_GE(T.originXZ().y + T.extent().y - p.y, 50);
        }
    }
}

TEST(LevelTerrain, CarvedRoadStaysWithinTheLevelsGradeAndLevelOneIsGentle) {
    constexpr float kBaseM = 5;
    float previousSteepest = 0;
    for (const Level& lv : shipped()) {
        SCOPED_TRACE(lv.layout.file);
        const LevelLayout& L = lv.layout;
        // The layout holds a percentage while the slopes below are ratios: 12 % becomes 0.12.
        const float limit = L.road.maxGradePct / 100;
        float steepest = 0;
        // The 5 m window moves on by 1 m at a time, so windows overlap and a steep stretch cannot
        // hide between two of them. The condition keeps the far end of the window on the route.
        for (float d = 0; d + kBaseM <= L.routeLength(); d += 1) {
            const Vec2 a = L.pointAtDistance(d), b = L.pointAtDistance(d + kBaseM);
            const float rise =
                lv.terrain.surfaceHeightAt(b.x, b.y) - lv.terrain.surfaceHeightAt(a.x, a.y);
            // The rise is divided by the straight distance between the two points, not by 5. In a
            // bend that distance is shorter, which makes the figure a little stricter. A rise of
            // 0.4 m over a full 5 m gives 0.08.
            steepest = std::max(steepest, std::fabs(rise) / glm::length(b - a));
        }
        EXPECT_LE(steepest, limit) << "steepest stretch " << steepest;
        if (L.level == 1) {
            EXPECT_LE(steepest, 0.06f) << "the first level is gentle";
        }
        // The limit is not just a number: the hills make the later roads really climb.
        if (L.level >= 4) {
            // A lower bound as well: with a limit of 0.15, the steepest stretch must reach at
            // least 0.12, so flattened hills would fail.
            EXPECT_GE(steepest, 0.8f * limit);
        }
        if (L.level == 10) {
            EXPECT_GE(steepest, 0.18f);
        }
        // Compares neighbours in the list, so it relies on the levels being loaded in order of
        // difficulty. A level may be gentler by up to 0.02: after 0.12, a steepest stretch of 0.10
        // still passes. The first level is compared with 0.
        EXPECT_GE(steepest + 0.02f, previousSteepest)
            << "a level is clearly gentler than the one before";
        previousSteepest = steepest;
    }
}

TEST(LevelTerrain, RoadIsFlatAcrossItsWidth) {
    constexpr float kMaxCrossSlope = 0.02f;
    for (const Level& lv : shipped()) {
        SCOPED_TRACE(lv.layout.file);
        const LevelLayout& L = lv.layout;
        // Stays 1 m inside each road edge. A road 8 m wide gives a reach of 3, so the two samples
        // lie 6 m apart, which is the divisor used below. The road has to be wider than 2 m for
        // this to work.
        const float reach = L.road.widthM * 0.5f - 1;
        float worst = 0, worstAt = 0;
        for (float d = 0; d <= L.routeLength(); d += 2) {
            // Across the bus's heading there: the chord over 2 m, smooth through the route's
            // corners.
            const Vec2 c = L.pointAtDistance(d);
            // At the ends of the route one of the two points lies outside it, at -1 m when d is 0.
            // The points must still differ there, because a zero vector cannot be normalised.
            const Vec2 r =
                rightOf(glm::normalize(L.pointAtDistance(d + 1) - L.pointAtDistance(d - 1)));
            const Vec2 left = c - r * reach, right = c + r * reach;
            const float slope = std::fabs(lv.terrain.surfaceHeightAt(right.x, right.y) -
                                          lv.terrain.surfaceHeightAt(left.x, left.y)) /
                                (2 * reach);
            if (slope > worst) worst = slope, worstAt = d;
        }
        EXPECT_LE(worst, kMaxCrossSlope) << "at " << worstAt << " m";
    }
}

TEST(LevelTerrain, BusSpawnsOnTheRoadFacingAlongItAtRoadHeight) {
    constexpr float kHalfWidthM = 1.25f, kHalfLengthM = 6;
    for (const Level& lv : shipped()) {
        SCOPED_TRACE(lv.layout.file);
        const LevelLayout& L = lv.layout;
        const TerrainData& T = lv.terrain;
        const GroundPose& s = L.spawn;
        const RouteProjection on = L.closestPoint(s.position);
        // Heading 0 looks along +z and 90 along +x, so the sine goes into x and the cosine into y.
        const Vec2 f{std::sin(glm::radians(s.headingDeg)), std::cos(glm::radians(s.headingDeg))};
        // For unit vectors the dot product is the cosine of the angle between them, so this
        // accepts at most 10 degrees off the road's direction. A bus facing backwards gives about
        // -1 and fails.
        EXPECT_GT(glm::dot(f, on.tangent), std::cos(glm::radians(10.0f)));
        // Every corner of the bus stands on road, and the ground there is what the road was cut to.
        for (float side : {-1.0f, 1.0f})
            for (float end : {-1.0f, 1.0f}) {
                // The corners lie 1.25 m to each side and 6 m ahead of and behind the spawn point,
                // a footprint of 2.5 by 12 m centred on it.
                const Vec2 p =
                    s.position + rightOf(f) * (side * kHalfWidthM) + f * (end * kHalfLengthM);
                EXPECT_EQ(T.surfaceAt(p.x, p.y), SurfaceType::Road);
            }
        EXPECT_NEAR(T.groundPoint(s.position).y, T.roadHeightAtDistance(on.distanceM), 0.05f);
        // The y of a unit normal is the cosine of the ground's tilt, so the ground under the bus
        // leans less than 5 degrees.
        EXPECT_GT(T.normalAt(s.position.x, s.position.y).y, std::cos(glm::radians(5.0f)));
    }
}

TEST(LevelTerrain, StopAreasAreDryRoadAndPowerZonesSitOnClimbs) {
    for (const Level& lv : shipped()) {
        SCOPED_TRACE(lv.layout.file);
        const LevelLayout& L = lv.layout;
        const TerrainData& T = lv.terrain;
        for (const BusContent& bus : L.buses) {
            for (const StopLayout& s : bus.stops)
                EXPECT_EQ(T.surfaceAt(s.area.centre.x, s.area.centre.y), SurfaceType::Road)
                    << s.name;
            EXPECT_EQ(T.surfaceAt(bus.finalStop.area.centre.x, bus.finalStop.area.centre.y),
                      SurfaceType::Road);
        }
        for (const CameraZone& z : L.powerZones) {
            const float half = z.area.size.z * 0.5f;
            // The zone's centre is projected onto the route, and the climb is taken from half the
            // zone's length before that place to half after it. A 40 m zone rising 2.4 m averages
            // 0.06; under a 12 % limit it needs 0.048 and passes. A descent comes out negative and
            // fails.
            const float mid = L.closestPoint(z.area.centre).distanceM;
            const float climb =
                T.roadHeightAtDistance(mid + half) - T.roadHeightAtDistance(mid - half);
            EXPECT_GE(climb / z.area.size.z, 0.4f * L.road.maxGradePct / 100)
                << "power zone at " << mid;
        }
    }
}

// Height of the ground (or deck) under a box's corners and edge middles, and the slopes
// between them along and across the box.
struct BoxSlopes {
    float along = 0, across = 0;  ///< rise over run, worst pair
};

BoxSlopes slopesUnder(const TerrainData& T, const GroundBox& box) {
    const float h = glm::radians(box.headingDeg);
    const Vec2 fwd{std::sin(h), std::cos(h)}, right = rightOf(fwd);
    const float halfW = box.size.x * 0.5f, halfL = box.size.z * 0.5f;
    auto at = [&](float u, float v) {
        const Vec2 p = box.centre + right * (u * halfW) + fwd * (v * halfL);
        return T.surfaceHeightAt(p.x, p.y);
    };
    BoxSlopes s;
    for (float u : {-1.0f, 0.0f, 1.0f})
        s.along = std::max(s.along, std::fabs(at(u, 1) - at(u, -1)) / (2 * halfL));
    for (float v : {-1.0f, 0.0f, 1.0f})
        s.across = std::max(s.across, std::fabs(at(1, v) - at(-1, v)) / (2 * halfW));
    return s;
}

TEST(LevelTerrain, EveryStopStandsOnGroundLevelEnoughToPark) {
    // A bus left standing here with its brake off does not roll away; steeper reads as a slope.
    constexpr float kMostAlong = 0.03f, kMostAcross = 0.03f;
    for (const Level& lv : shipped()) {
        SCOPED_TRACE(lv.layout.file);
        for (const BusContent& bus : lv.layout.buses) {
            std::vector<const StopLayout*> stops;
            for (const StopLayout& s : bus.stops) stops.push_back(&s);
            stops.push_back(&bus.finalStop);
            for (const StopLayout* s : stops) {
                const BoxSlopes slope = slopesUnder(lv.terrain, s->area);
                EXPECT_LE(slope.along, kMostAlong) << s->name;
                EXPECT_LE(slope.across, kMostAcross) << s->name;
            }
        }
    }
}

TEST(LevelTerrain, EveryPowerZoneCoversOneOfTheSteepestClimbs) {
    for (const Level& lv : shipped()) {
        SCOPED_TRACE(lv.layout.file);
        const LevelLayout& L = lv.layout;
        const TerrainData& T = lv.terrain;
        for (const CameraZone& z : L.powerZones) {
            const float len = z.area.size.z;
            const float mid = L.closestPoint(z.area.centre).distanceM;
            const float climb =
                (T.roadHeightAtDistance(mid + len / 2) - T.roadHeightAtDistance(mid - len / 2)) /
                len;
            // The steepest climb of the same length anywhere on the level's road.
            float steepest = 0, steepestAt = 0;
            for (float d = len / 2; d + len / 2 <= L.routeLength(); d += 1) {
                const float c =
                    (T.roadHeightAtDistance(d + len / 2) - T.roadHeightAtDistance(d - len / 2)) /
                    len;
                if (c > steepest) steepest = c, steepestAt = d;
            }
            EXPECT_GE(climb, kPowerShareOfSteepest * steepest)
                << "power zone at " << mid << " m climbs " << climb << ", the road climbs "
                << steepest << " at " << steepestAt << " m";
        }
    }
}

TEST(LevelTerrain, ReliefGrowsFromAValleyToHighPassesWithDropsBesideTheRoad) {
    // How far the ground lies above (+) or below (-) the road 70 m to each side, as the median
    // over the route away from stops and water: the shape a driver sees.
    constexpr float kSideM = 70;
    struct Sides {
        float right, left;
    };
    auto medianSides = [](const Level& lv) {
        const LevelLayout& L = lv.layout;
        const TerrainData& T = lv.terrain;
        std::vector<float> right, left;
        for (float d = 20; d + 20 < L.routeLength(); d += 10) {
            const Vec2 c = L.pointAtDistance(d), r = rightOf(L.tangentAtDistance(d));
            const float road = T.roadHeightAtDistance(d);
            const Vec2 pr = c + r * kSideM, pl = c - r * kSideM;
            right.push_back(T.heightAt(pr.x, pr.y) - road);
            left.push_back(T.heightAt(pl.x, pl.y) - road);
        }
        auto median = [](std::vector<float> v) {
            std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        return Sides{median(right), median(left)};
    };
    for (const Level& lv : shipped()) {
        SCOPED_TRACE(lv.layout.file);
        const Sides s = medianSides(lv);
        if (lv.layout.level == 1) {
            EXPECT_GT(s.right, 8.0f) << "the valley's sides rise either side";
            EXPECT_GT(s.left, 8.0f) << "the valley's sides rise either side";
        }
        if (lv.layout.level >= 8) {
            // Uphill on one side, a drop on the other, whichever side that is along the way.
            EXPECT_GT(std::max(s.right, s.left), 30.0f) << s.right << " " << s.left;
        }
    }
    // The high passes: where the layout puts the downhill side, the ground 70 m out lies far
    // below the road and the other side climbs.
    for (const Level& lv : shipped()) {
        if (lv.layout.level < 8) continue;
        SCOPED_TRACE(lv.layout.file);
        const LevelLayout& L = lv.layout;
        const TerrainData& T = lv.terrain;
        int below = 0, above = 0, samples = 0;
        for (float d = 20; d + 20 < L.routeLength(); d += 10) {
            int side = 0;
            for (const auto& ds : L.terrain.downhillSides)
                if (ds.fromM + 60 <= d) side = ds.side;
            if (side == 0) continue;
            const Vec2 c = L.pointAtDistance(d), r = rightOf(L.tangentAtDistance(d));
            const float road = T.roadHeightAtDistance(d);
            const Vec2 down = c + r * (kSideM * float(side)), up = c - r * (kSideM * float(side));
            ++samples;
            if (T.heightAt(down.x, down.y) < road - 15) ++below;
            if (T.heightAt(up.x, up.y) > road + 15) ++above;
        }
        ASSERT_GT(samples, 0);
        EXPECT_GE(below * 2, samples) << "drops on the downhill side";
        EXPECT_GE(above * 2, samples) << "slopes climbing on the uphill side";
    }
}

TEST(LevelTerrain, RiversRailwaysAndMudAreWhereTheLayoutPutsThem) {
    int fords = 0, bridges = 0, crossings = 0;
    for (const Level& lv : shipped()) {
        SCOPED_TRACE(lv.layout.file);
        const LevelLayout& L = lv.layout;
        const TerrainData& T = lv.terrain;
        const RiverLayout& river = L.features.river;
        if (river.crossing != RiverCrossing::None) {
            // Where the road meets the river's centre line.
            LevelLayout line;
            // Using the river's points as the route of a spare layout makes closestPoint and
            // pointAtDistance work along the river too.
            line.route = river.points;
            float crossAt = -1, riverAt = 0;
            // Walks the route in half-metre steps until it is within 0.5 m of the river's line.
            // The -1 in crossAt means "not found yet" and also keeps the loop going; riverAt
            // records the same place as a distance along the river.
            for (float d = 0; d <= L.routeLength() && crossAt < 0; d += 0.5f) {
                const RouteProjection onRiver = line.closestPoint(L.pointAtDistance(d));
                if (std::fabs(onRiver.lateralM) < 0.5f) crossAt = d, riverAt = onRiver.distanceM;
            }
            ASSERT_GE(crossAt, 0) << "the route never meets the river";
            const Vec2 p = L.pointAtDistance(crossAt);
            if (river.crossing == RiverCrossing::Ford) {
                ++fords;
                EXPECT_NEAR(T.waterDepthAt(p.x, p.y), river.fordDepthM, 0.1f);
                EXPECT_EQ(T.surfaceAt(p.x, p.y), SurfaceType::Water);
                EXPECT_TRUE(T.bridges.empty());
            } else {
                ++bridges;
                ASSERT_EQ(T.bridges.size(), 1u);
                EXPECT_EQ(T.surfaceAt(p.x, p.y), SurfaceType::Road) << "the deck carries the road";
                EXPECT_GT(T.waterDepthAt(p.x, p.y), 0.5f) << "deep water under the deck";
                // Ground height plus water depth is the water's surface, so this is the clearance
                // under the deck. With the deck at 10, the bed at 5 and 2 m of water it is 10 - 7
                // = 3, which is enough.
                EXPECT_GT(
                    T.surfaceHeightAt(p.x, p.y) - (T.heightAt(p.x, p.y) + T.waterDepthAt(p.x, p.y)),
                    2.0f);
            }
            // Away from the crossing the channel holds deep water.
            const Vec2 downstream = line.pointAtDistance(riverAt + 60);
            EXPECT_GT(T.waterDepthAt(downstream.x, downstream.y), 0.8f * river.waterDepthM);
        }
        const RailwayLayout& rail = L.features.railway;
        if (!rail.points.empty()) {
            ++crossings;
            const Vec2 c = rail.crossing.position;
            const float atRoad = T.roadHeightAtDistance(L.closestPoint(c).distanceM);
            // The track bed is level with the road at the crossing and climbs gently away from it.
            const Vec2 along{std::sin(glm::radians(rail.crossing.headingDeg)),
                             std::cos(glm::radians(rail.crossing.headingDeg))};
            constexpr float kTrackGrade = 0.02f;
            for (float off : {0.0f, 5.0f, -5.0f, 40.0f, -40.0f, 200.0f, -200.0f}) {
                const Vec2 p = c + along * off;
                // The tolerance widens with distance from the road: 0.15 m at the crossing, 0.95 m
                // at 40 m and 4.15 m at 200 m.
                EXPECT_NEAR(T.heightAt(p.x, p.y), atRoad, 0.15f + kTrackGrade * std::fabs(off))
                    << "track " << off << " m from the road";
            }
        }
        for (const MudPatch& m : L.features.mud)
            EXPECT_EQ(T.surfaceAt(m.centre.x, m.centre.y), SurfaceType::Mud);
    }
    // Without these counts the test would pass with nothing checked if no level had a ford, a
    // bridge or a railway.
    EXPECT_GT(fords, 0);
    EXPECT_GT(bridges, 0);
    EXPECT_GT(crossings, 0);
}

TEST(LevelTerrain, SameLayoutSameGroundAndTheSeedChangesIt) {
    ASSERT_FALSE(shipped().empty());
    const LevelLayout& L = shipped()[2].layout;
    const TerrainData again = generateLevelTerrain(L);
    EXPECT_EQ(again.hash(), shipped()[2].terrain.hash());
    LevelLayout reseeded = L;
    reseeded.terrain.seed += 1;
    EXPECT_NE(generateLevelTerrain(reseeded).hash(), again.hash());
    // Pinned across builds for every level: change only with a stated reason (new noise, new
    // carving), never as a side effect of making the ground faster to build.
    const std::uint64_t pinned[] = {
        0x248e9f50ea4221e5ull, 0xd4fb937798cb4a79ull, 0x9b976feea538cbf9ull, 0xa6ab0b1843b90da5ull,
        0xa8d862d8440adf32ull, 0xa3fa5bd7c37f2e97ull, 0xe5846dd171e9c007ull, 0x21fda22045663596ull,
        0x152671e118a30fbull,  0xc7bf4a40bf9d6165ull};
    ASSERT_EQ(shipped().size(), std::size(pinned));
    for (size_t i = 0; i < shipped().size(); ++i)
        EXPECT_EQ(shipped()[i].terrain.hash(), pinned[i])
            << shipped()[i].layout.file << ": " << std::hex << shipped()[i].terrain.hash();
}

TEST(TerrainSampling, BilinearHeightsAndNormalsOnANonSquareField) {
    // 3 samples along x, 2 along z, 2 m apart, rising 1 m per metre in x and 0.5 m per metre in z.
    TerrainData T;
    T.grid.columns = 3;
    T.grid.rows = 2;
    T.grid.cellSize = 2;
    T.grid.origin = {10, 0, 20};
    // Samples are stored with x running fastest, so (ix, iz) sits at iz * 3 + ix. The list becomes
    // 0, 2, 4, 1, 3, 5.
    for (int iz = 0; iz < 2; ++iz)
        for (int ix = 0; ix < 3; ++ix) T.grid.heights.push_back(2.0f * ix + 1.0f * iz);
    // Water level with the ground at each sample means no depth. This and the two masks need one
    // entry per sample, here 3 * 2 = 6.
    T.waterLevelM = T.grid.heights;
    T.roadMask.assign(6, 0);
    T.mudMask.assign(6, 0);
    struct Case {
        float x, z, h;
    };
    // Point (13, 21) lies 1.5 cells along x and 0.5 along z. The near row gives 3, halfway between
    // 2 and 4, the far row gives 4, halfway between 3 and 5, and the middle of those is 3.5.
    const Case cases[] = {
        {10, 20, 0},    {14, 20, 4},        {10, 22, 1},
        {13, 21, 3.5f}, {11, 21.5f, 1.75f}, {0, 0, 0},  // clamped to the near corner
        {99, 99, 5},                                    // clamped to the far corner
    };
    for (const Case& c : cases) EXPECT_NEAR(T.heightAt(c.x, c.z), c.h, 1e-5) << c.x << "," << c.z;
    // The normal of a height field points along (-slope in x, 1, -slope in z), here (-1, 1, -0.5).
    // Dividing by y gives the slopes back whatever the vector's length.
    const engine::Vec3 n = T.normalAt(12, 21);
    EXPECT_NEAR(glm::length(n), 1, 1e-5);
    EXPECT_NEAR(n.x / n.y, -1.0f, 1e-4);
    EXPECT_NEAR(n.z / n.y, -0.5f, 1e-4);
}

TEST(Scenery, ScatterIsRepeatableAndKeepsOffRoadAndWater) {
    for (const Level& lv : shipped()) {
        if (lv.layout.level % 3 != 1)
            continue;  // levels 1, 4, 7, 10: with and without forests and rivers
        SCOPED_TRACE(lv.layout.file);
        const auto items = scatterScenery(lv.layout, lv.terrain);
        const auto again = scatterScenery(lv.layout, lv.terrain);
        // Fatal on a mismatch, because the loop below uses the same index for both lists.
        ASSERT_EQ(items.size(), again.size());
        ASSERT_FALSE(items.empty());
        for (size_t i = 0; i < items.size(); ++i) {
            ASSERT_EQ(items[i].position, again[i].position);
            const auto& p = items[i].position;
            // Compared with exactly 0, so a spot with even a partial road weight is refused.
            EXPECT_EQ(lv.terrain.roadWeightAt(p.x, p.z), 0) << items[i].type;
            EXPECT_EQ(lv.terrain.waterDepthAt(p.x, p.z), 0) << items[i].type;
            EXPECT_NEAR(p.y, lv.terrain.heightAt(p.x, p.z), 1e-4);
        }
        // Rules get what they ask for when there is room, and keep their spacing.
        const ScatterRule& trees = lv.layout.scenery.at(0);
        ASSERT_EQ(trees.type, "tree");
        ASSERT_EQ(trees.placement, ScatterPlacement::AlongRoute);
        // Looking only at the first trees.count items relies on the scatter putting out the first
        // rule's items first. Trees from a later rule then cannot make up for missing ones.
        std::vector<engine::Vec3> placed;
        for (size_t i = 0; i < static_cast<size_t>(trees.count) && i < items.size(); ++i)
            if (items[i].type == "tree") placed.push_back(items[i].position);
        EXPECT_EQ(placed.size(), static_cast<size_t>(trees.count));
        // Each pair is compared once, as j starts after i. The distance leaves out height, so two
        // trees on a steep slope cannot meet the spacing by their difference in height.
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j)
                ASSERT_GE(glm::length(Vec2(placed[i].x - placed[j].x, placed[i].z - placed[j].z)),
                          trees.spacingM);
    }
}

}  // namespace
}  // namespace game
