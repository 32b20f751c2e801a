/*
 * Turns the posts that dropEdgePosts finds along a level's drops into drawn rails. Each post
 * becomes an object holding a post box and, where the next post in the list continues its run, a
 * rail stretched across to it. The two meshes and two materials are shared by all of them. A
 * headless run or a level without drops still gets the root object, left empty.
 */
#include "scenes/guard_rails.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/prefab_kit.h"
#include "world/drop_edges.h"

namespace game {

using engine::Vec3;

engine::GameObject& buildGuardRails(engine::Scene& s, engine::GameObject& world,
                                    const LevelLayout& L, const TerrainData& t) {
    engine::GameObject& root = s.CreateGameObject("GuardRails", &world.transform());
    if (s.engine().headless()) return root;
    constexpr float kPostHeightM = 0.9f, kRailHeightM = 0.65f, kDrawDistanceM = 220.0f;
    // The same rules place the posts and judge the gaps between them below, so the two must not
    // drift apart.
    const DropEdgeRules rules;
    const std::vector<DropEdgePost> posts = dropEdgePosts(L, t, rules);
    if (posts.empty()) return root;

    auto steel = engine::Material::make("guard rail", {0.72f, 0.74f, 0.76f, 1});
    auto postPaint = engine::Material::make("guard rail post", {0.36f, 0.37f, 0.38f, 1});
    auto post = engine::mesh_kit::box({0.14f, kPostHeightM, 0.14f});
    // A unit length along +Z, stretched to reach the next post.
    auto rail = engine::mesh_kit::box({0.06f, 0.32f, 1.0f});
    for (const auto& m : {post, rail}) m->releaseAfterUpload = true;

    for (size_t i = 0; i < posts.size(); ++i) {
        const DropEdgePost& p = posts[i];
        engine::GameObject& g = s.CreateGameObject("GuardRail", &root.transform());
        g.transform().setPosition(p.position);
        auto part = [&](const char* name, const engine::MeshPtr& mesh,
                        const engine::MaterialPtr& material) -> engine::GameObject& {
            auto& o = engine::prefab_kit::meshObject(s, name, mesh, material, &g.transform());
            auto& r = *o.GetComponent<engine::MeshRenderer>();
            r.castShadows = false;
            r.drawDistanceM = kDrawDistanceM;
            return o;
        };
        part("Post", post, postPaint).transform().setLocalPosition({0, kPostHeightM * 0.5f, 0});
        // The rail runs to the next post of the same run: same side, one step further on.
        if (i + 1 >= posts.size()) continue;
        const DropEdgePost& next = posts[i + 1];
        // The extra hundredth absorbs rounding: with a step of 4 m, posts up to 4.04 m apart along
        // the road still join.
        if (next.side != p.side || next.alongM - p.alongM > rules.stepM * 1.01f) continue;
        const Vec3 span = next.position - p.position;
        const float len = glm::length(span);
        // The lower bound also keeps the division by len below away from zero.
        if (len < 0.1f || len > rules.stepM * 1.5f) continue;
        auto& r = part("Rail", rail, steel);
        // Halfway between the posts and lifted equally at both ends, so the rail follows the
        // slope.
        r.transform().setLocalPosition(span * 0.5f + Vec3(0, kRailHeightM, 0));
        // +Z turned to the span: yaw about +Y, then pitched about the rail's own X.
        const float yaw = std::atan2(span.x, span.z), pitch = -std::asin(span.y / len);
        r.transform().setLocalRotation(glm::angleAxis(yaw, Vec3(0, 1, 0)) *
                                       glm::angleAxis(pitch, Vec3(1, 0, 0)));
        r.transform().setLocalScale({1, 1, len});
    }
    return root;
}

}  // namespace game
