// The procedural meshes: indexed, in range, unit normals, triangles facing outwards; the
// terrain's ground-texture weights follow slope, height and the road mask.

#include "engine/render/mesh_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using engine::MeshPtr;
using engine::Vec3;
namespace kit = engine::mesh_kit;

struct Case {
    const char* name;
    std::function<MeshPtr()> make;
    bool closed;  ///< a solid around its centre: every face must point away from it
};

class MeshKit : public ::testing::TestWithParam<Case> {};

TEST_P(MeshKit, ValidIndexedMeshWithOutwardTriangles) {
    const MeshPtr m = GetParam().make();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->validate(), "");
    const Vec3 centre = m->bounds().center();
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        SCOPED_TRACE("triangle " + std::to_string(i / 3));
        const uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
        const Vec3 face =
            glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
        if (glm::length(face) < 1e-9f) continue;  // a pole's sliver
        // The winding agrees with the shading normals...
        const Vec3 n = m->normals[a] + m->normals[b] + m->normals[c];
        ASSERT_GT(glm::dot(face, n), 0.0f);
        // ...and on a solid both point away from its middle.
        if (GetParam().closed) {
            const Vec3 mid = (m->positions[a] + m->positions[b] + m->positions[c]) / 3.0f;
            ASSERT_GT(glm::dot(face, mid - centre), 0.0f);
        }
    }
}

engine::HeightGrid hills() {
    auto f = engine::HeightGrid::flat(9, 7, 2.0f);
    for (int z = 0; z < f.rows; ++z)
        for (int x = 0; x < f.columns; ++x) f.at(x, z) = float(x * x) * 0.3f + float(z);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshKit,
    ::testing::Values(
        Case{"box",
             [] {
                 return kit::box({2, 1, 3});
             },
             true},
        Case{"cylinder", [] { return kit::cylinder(0.5f, 2.0f, 12); }, true},
        Case{"roundedBox",
             [] {
                 return kit::roundedBox({2.5f, 2.8f, 12}, 0.4f, 3);
             },
             true},
        // A radius past half the narrow side is held to it: round ends, still closed.
        Case{"roundedBoxAllRound",
             [] {
                 return kit::roundedBox({1, 1, 3}, 2.0f, 4);
             },
             true},
        Case{"sphere", [] { return kit::sphere(1.0f, 12, 8); }, true},
        Case{"plane", [] { return kit::plane(4, 6, 3, 2); }, false},
        Case{"terrain", [] { return kit::terrain(hills()); }, false},
        Case{"ribbon",
             [] {
                 return kit::ribbon({{0, 0, 0}, {0, 0, 10}, {5, 1, 20}, {5, 1, 30}}, 4);
             },
             false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshKitSizes, PrimitivesSpanTheirSize) {
    const auto b = kit::box({2, 1, 3})->bounds();
    EXPECT_NEAR(b.max.x - b.min.x, 2, 1e-5);
    EXPECT_NEAR(b.max.y - b.min.y, 1, 1e-5);
    EXPECT_NEAR(b.max.z - b.min.z, 3, 1e-5);
    const auto rb = kit::roundedBox({2.5f, 2.8f, 12}, 0.4f)->bounds();
    EXPECT_NEAR(rb.max.x - rb.min.x, 2.5f, 1e-5);
    EXPECT_NEAR(rb.max.y - rb.min.y, 2.8f, 1e-5);
    EXPECT_NEAR(rb.max.z - rb.min.z, 12, 1e-5);
    const auto r = kit::ribbon({{0, 0, 0}, {0, 0, 10}}, 4, 0.1f, 0.5f)->bounds();
    EXPECT_NEAR(r.max.x - r.min.x, 4, 1e-5);
    EXPECT_NEAR(r.min.y, 0.5f, 1e-5);
    // Fewer than two points make no strip (and no indices to draw).
    EXPECT_TRUE(kit::ribbon({{0, 0, 0}}, 4)->indices.empty());
}

TEST(Terrain, FollowsTheHeightfieldAndBlendsGroundBySlopeHeightAndRoad) {
    auto f = engine::HeightGrid::flat(5, 5, 1.0f);
    // Flat at the left (x = 0, 1), a 45-degree ramp from x = 2 on, a road along row z = 2.
    for (int z = 0; z < 5; ++z)
        for (int x = 2; x < 5; ++x) f.at(x, z) = float(x - 2);
    std::vector<float> road(25, 0.0f);
    for (int x = 0; x < 5; ++x) road[size_t(2 * 5 + x)] = 1.0f;
    f.origin = {10, 1, 20};
    engine::TerrainPaint paint{0.1f, 0.2f, 2.5f, {}, {}};
    paint.road = [&](int x, int z) { return road[f.index(x, z)]; };
    const auto m = kit::terrain(f, paint);
    ASSERT_EQ(m->validate(), "");
    ASSERT_EQ(m->colors.size(), 25u);
    auto weights = [&](int x, int z) { return m->colors[size_t(z * 5 + x)]; };
    for (int i = 0; i < 25; ++i) {
        const auto w = m->colors[size_t(i)];
        EXPECT_NEAR(w.x + w.y + w.z, 1.0f, 1e-5) << "vertex " << i;
    }
    EXPECT_NEAR(weights(0, 0).x, 1.0f, 1e-5);  // flat: grass
    EXPECT_GT(weights(3, 0).y, 0.9f);          // on the ramp: rock
    EXPECT_NEAR(weights(4, 4).y, 1.0f, 1e-5);  // above rockHeight (1 + 3 > 2.5): rock
    EXPECT_NEAR(weights(0, 2).z, 1.0f, 1e-5);  // under the road: road
    // Vertices sit on the field, offset by its origin.
    EXPECT_EQ(m->positions[size_t(1 * 5 + 4)], Vec3(14, 3, 21));
    EXPECT_NEAR(f.heightAt(13.5f, 20), 1 + 1.5f, 1e-5);  // between samples: bilinear
    EXPECT_NEAR(f.heightAt(-100, -100), 1.0f, 1e-5);     // outside: clamped to the edge
    EXPECT_GT(m->normals[size_t(4)].x, -0.8f);
    EXPECT_LT(m->normals[size_t(4)].x, -0.6f);  // the ramp rises to +X: normal leans to -X
}

TEST(MeshAppend, MirroredCopiesKeepFacingOutwards) {
    engine::Mesh m;
    m.append(*kit::box(Vec3(1)), glm::scale(engine::Mat4(1.0f), Vec3(-1, 1, 1)));
    ASSERT_EQ(m.validate(), "");
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                   c = m.positions[m.indices[i + 2]];
        ASSERT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f), 0.0f)
            << "triangle " << i / 3;
    }
}

}  // namespace

namespace terrain_patches {

// A bumpy 33 x 17 grid; two patches side by side, sharing the column x = 16.
engine::HeightGrid bumps() {
    auto g = engine::HeightGrid::flat(33, 17, 2.0f);
    g.origin = {-5, 1, 7};
    for (int z = 0; z < g.rows; ++z)
        for (int x = 0; x < g.columns; ++x)
            g.at(x, z) =
                std::sin(float(x) * 0.9f) * 2.0f + std::cos(float(z) * 1.3f) + float(x % 3);
    return g;
}

struct PatchCase {
    int innerA, innerB, sharedEdge;
};

TEST(TerrainPatches, NeighboursAtAnyInnerStepShareTheirEdgeAndCoverTheirCells) {
    const engine::HeightGrid g = bumps();
    const PatchCase cases[] = {{1, 1, 1}, {1, 4, 4}, {2, 8, 4}, {4, 16, 4}, {1, 16, 1}, {8, 8, 2}};
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.innerA << "/" << c.innerB << " edge " << c.sharedEdge);
        engine::TerrainPatch a, b;
        a.cellsX = b.cellsX = 16;
        a.cellsZ = b.cellsZ = 16;
        b.x0 = 16;
        a.step = c.innerA;
        b.step = c.innerB;
        a.edgeStep[3] = b.edgeStep[2] = c.sharedEdge;
        std::vector<float> sharedA, sharedB;
        for (auto [patch, shared] : {std::pair{&a, &sharedA}, std::pair{&b, &sharedB}}) {
            const MeshPtr m = kit::terrain(g, {}, *patch);
            ASSERT_EQ(m->validate(), "");
            // Made at its size: a level holds hundreds of these until they are uploaded, so
            // no room beyond the corners an edge shares with the next.
            EXPECT_LE(m->positions.capacity(), m->positions.size() + 4);
            EXPECT_EQ(m->colors.capacity(), m->positions.capacity());
            EXPECT_EQ(m->indices.capacity(), m->indices.size());
            // Every vertex is a sample of the grid at its own height.
            for (const Vec3& p : m->positions) {
                const float fx = (p.x - g.origin.x) / g.cellSize,
                            fz = (p.z - g.origin.z) / g.cellSize;
                ASSERT_NEAR(fx, std::round(fx), 1e-4f);
                ASSERT_NEAR(fz, std::round(fz), 1e-4f);
                ASSERT_EQ(p.y, g.origin.y + g.at(int(std::round(fx)), int(std::round(fz))));
                if (std::round(fx) == 16) shared->push_back(p.z);
            }
            // Triangles face up and tile the patch: their areas add up to its area exactly.
            double area = 0;
            for (size_t i = 0; i < m->indices.size(); i += 3) {
                const Vec3 p0 = m->positions[m->indices[i]], p1 = m->positions[m->indices[i + 1]],
                           p2 = m->positions[m->indices[i + 2]];
                const float up = glm::cross(p1 - p0, p2 - p0).y;
                ASSERT_GT(up, 0.0f) << "triangle " << i / 3;
                area += 0.5 * double(up);
            }
            EXPECT_NEAR(area, 16.0 * 16.0 * 4.0, 1e-2);
        }
        std::sort(sharedA.begin(), sharedA.end());
        std::sort(sharedB.begin(), sharedB.end());
        EXPECT_EQ(sharedA, sharedB) << "the shared edge has the same vertices on both sides";
        EXPECT_EQ(sharedA.size(), size_t(16 / c.sharedEdge + 1));
    }
    // A coarser inside means fewer triangles.
    engine::TerrainPatch fine, coarse;
    fine.cellsX = coarse.cellsX = fine.cellsZ = coarse.cellsZ = 16;
    coarse.step = 8;
    for (int& e : coarse.edgeStep) e = 1;
    EXPECT_LT(kit::terrain(g, {}, coarse)->triangleCount() * 3,
              kit::terrain(g, {}, fine)->triangleCount());
}

}  // namespace terrain_patches
