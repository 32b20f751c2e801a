/*
 * Turns the scenery scattered over a level into drawn objects. The SceneryMeshes constructor
 * builds a small set of meshes, in which the tree kind decides only the crowns. buildScenery then
 * ranks the scattered instances by distance from the route, cuts the list to the budget and places
 * an object for each survivor, sizing the shared meshes through the object's scale. A change to
 * one mesh therefore shows on all objects that use it, and the meshes have to be built before
 * buildScenery runs.
 */
#include "scenes/level_scenery_builder.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/prefab_kit.h"
#include "engine/render/textures.h"
#include "scenes/level_build_kit.h"
#include "world/scenery_scatter.h"

namespace game::level_build {

using engine::GameObject;
using engine::MeshPtr;
using engine::Scene;
using engine::Vec3;
namespace kit = engine::prefab_kit;
namespace mk = engine::mesh_kit;

namespace {

// Scenery far off is drawn cheaper, then not at all (distances before the quality's detail
// scale): trees keep their outline the longest.
constexpr float kTreeCrownFarM = 90.0f;
constexpr float kTreeDrawM = 450.0f;
constexpr float kSmallDrawM = 160.0f;

// `inst` points into the vector that scatterScenery returned, so that vector must stay alive and
// unresized while these entries are in use.
struct PlacedScenery {
    const SceneryInstance* inst;
    float distance;
};

}  // namespace

SceneryMeshes::SceneryMeshes(TreeKind trees) {
    trunk = mk::cylinder(0.5f, 1.0f, 6);
    trunk->name = "tree trunk";
    buildCrowns(trees);

    fenceSection = std::make_shared<engine::Mesh>();
    fenceSection->name = "fence section";
    auto unit = mk::box(Vec3(1));
    fenceSection->append(
        *unit, glm::scale(glm::translate(engine::Mat4(1), {0, 0.6f, 0}), {0.12f, 1.2f, 0.12f}));
    for (float y : {0.5f, 1.0f})
        fenceSection->append(
            *unit, glm::scale(glm::translate(engine::Mat4(1), {0, y, 0}), {0.06f, 0.12f, 4.0f}));

    // A handful of rock shapes shared by every rock instance.
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        auto m = mk::sphere(0.5f, 8, 5);
        for (Vec3& p : m->positions) {
            const Vec3 n = glm::length(p) > 1e-6f ? glm::normalize(p) : Vec3(0, 1, 0);
            // The noise depends only on direction and seed, so vertices that share a spot on the
            // sphere move together and open no crack. Noise from 0 to 1 gives radii from 0.375 to
            // 0.625.
            const float k = 0.75f + 0.5f * engine::textures::valueNoise(
                                               n.x * 2 + 3, n.z * 2 + n.y * 5 + 3, 64, seed);
            p = n * 0.5f * k;
            // Squashes the rock and cuts its underside flat: a bottom vertex at -0.5 becomes -0.35
            // and is then raised to -0.15.
            p.y = std::max(p.y * 0.7f, -0.15f);
        }
        m->recalculateNormals();
        m->name = "rock " + std::to_string(seed);
        rocks.push_back(m);
    }
    // Has to come after buildCrowns, which creates the two leaf meshes; before that they are null.
    for (const MeshPtr& m : {trunk, leaves, farLeaves, fenceSection}) drawnOnly(m);
    for (const MeshPtr& m : rocks) drawnOnly(m);
}

void SceneryMeshes::buildCrowns(TreeKind kind) {
    leaves = std::make_shared<engine::Mesh>();
    leaves->name = "tree leaves";
    farLeaves = std::make_shared<engine::Mesh>();
    farLeaves->name = "tree leaves far";
    // Each layer is centre height, width and height as fractions of the tree. The first pine
    // layer, centred at 0.55 and 0.35 high, spans 0.375 to 0.725, so it overlaps the trunk that
    // ends at 0.4.
    auto stack = [](engine::Mesh& into, const MeshPtr& unit,
                    std::initializer_list<std::tuple<float, float, float>> layers) {
        for (auto [y, w, h] : layers)
            into.append(*unit, glm::scale(glm::translate(engine::Mat4(1), {0, y, 0}), {w, h, w}));
    };
    switch (kind) {
        case TreeKind::Pine: {
            // Stacked cones of leaves made from narrowing cylinders; far away two columns.
            stack(*leaves, mk::cylinder(0.5f, 1.0f, 7),
                  {{0.55f, 0.9f, 0.35f}, {0.8f, 0.65f, 0.3f}, {1.02f, 0.38f, 0.22f}});
            // Both versions top out at 1.13, so the tree keeps its height when the far crown takes
            // over.
            stack(*farLeaves, mk::cylinder(0.5f, 1.0f, 5),
                  {{0.62f, 0.85f, 0.5f}, {0.98f, 0.45f, 0.3f}});
            break;
        }
        case TreeKind::Broadleaf: {
            // A round crown of three overlapping balls; far away one.
            stack(*leaves, mk::sphere(0.5f, 8, 5),
                  {{0.62f, 1.1f, 0.45f}, {0.8f, 0.85f, 0.4f}, {0.95f, 0.5f, 0.25f}});
            stack(*farLeaves, mk::sphere(0.5f, 6, 4), {{0.72f, 1.1f, 0.6f}});
            break;
        }
        case TreeKind::Scrub: {
            // A low wide bush on a stubby trunk, and a flatter cap above it.
            stack(*leaves, mk::sphere(0.5f, 8, 5), {{0.45f, 1.5f, 0.35f}, {0.6f, 0.9f, 0.22f}});
            stack(*farLeaves, mk::sphere(0.5f, 6, 3), {{0.5f, 1.5f, 0.4f}});
            break;
        }
    }
}

void buildScenery(Scene& s, GameObject& world, const LevelLayout& L, const TerrainData& t,
                  const WorldPalette& paint, const SceneryMeshes& meshes, int maxInstances) {
    GameObject& root = child(s, "Scenery", world);
    const std::vector<SceneryInstance> all = scatterScenery(L, t);
    std::vector<PlacedScenery> order;
    order.reserve(all.size());
    for (const SceneryInstance& i : all)
        order.push_back({&i, std::fabs(L.closestPoint({i.position.x, i.position.z}).lateralM)});
    // Stable, so instances at equal distance keep their scatter order and the cut below is
    // repeatable for the same input.
    std::stable_sort(
        order.begin(), order.end(),
        [](const PlacedScenery& a, const PlacedScenery& b) { return a.distance < b.distance; });
    // A negative budget counts as zero and leaves no scenery.
    if (int(order.size()) > std::max(0, maxInstances))
        order.resize(size_t(std::max(0, maxInstances)));

    // Counts across all kinds in order of distance and drives both leaf colour and rock shape, so
    // one more fence shifts the look of the trees and rocks farther out.
    uint32_t n = 0;
    for (const PlacedScenery& p : order) {
        const SceneryInstance& i = *p.inst;
        ++n;
        if (i.type == "tree") {
            const float h = 6.0f * i.scale;
            GameObject& tree =
                kit::meshObject(s, "Tree", meshes.leaves,
                                (n & 1) ? paint.leavesDark : paint.leavesLight, &root.transform());
            placeAt(tree, i.position, i.headingDeg);
            tree.transform().setLocalScale({h * 0.5f, h, h * 0.5f});
            auto& crown = *tree.GetComponent<engine::MeshRenderer>();
            crown.lods.push_back({meshes.farLeaves, kTreeCrownFarM});
            crown.drawDistanceM = kTreeDrawM;
            GameObject& trunk = kit::meshObject(s, "Trunk", meshes.trunk, paint.bark,
                                                &tree.transform(), {0, 0.2f, 0});
            // Relative to the tree's own scale: for a 6 m tree, scaled 3 by 6 by 3, the trunk is
            // 0.42 m thick and 2.4 m tall.
            trunk.transform().setLocalScale({0.14f, 0.4f, 0.14f});
            trunk.GetComponent<engine::MeshRenderer>()->drawDistanceM = kTreeDrawM;
            auto& c = trunk.AddComponent<engine::BoxCollider>();
            c.size = Vec3(1.0f);
        } else if (i.type == "fence") {
            GameObject& f =
                kit::meshObject(s, "Fence", meshes.fenceSection, paint.wood, &root.transform());
            placeAt(f, i.position, i.headingDeg);
            f.GetComponent<engine::MeshRenderer>()->drawDistanceM = kSmallDrawM;
            // Only the height follows the scale, so a section stays 4 m long.
            f.transform().setLocalScale({1, i.scale, 1});
        } else {
            // Rocks, and any other kind the designers add, show as rocks.
            GameObject& r = kit::meshObject(s, "Rock", meshes.rocks[n % meshes.rocks.size()],
                                            paint.rock, &root.transform());
            placeAt(r, i.position, i.headingDeg);
            r.GetComponent<engine::MeshRenderer>()->drawDistanceM = kSmallDrawM;
            r.transform().setLocalScale(Vec3(1.2f * i.scale));
        }
    }
}

}  // namespace game::level_build
