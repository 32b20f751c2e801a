// The procedural meshes: indexed, in range, unit normals, triangles facing outwards; the
// terrain's ground-texture weights follow slope, height and the road mask.

#include "engine/render/mesh_kit.h"

#include <gtest/gtest.h>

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
