/*
 * Lines the road with marker posts and hazard boards. Both functions walk the route in fixed
 * steps, take the road's point and tangent there, step sideways past the shoulder and ask the
 * terrain whether the spot can be used. Each spot that passes becomes one object with mesh parts,
 * whose meshes and materials are made once before the walk and shared. Layout and terrain are only
 * read, and a headless run still gets the root object, just with nothing under it.
 */
#include "scenes/road_markers.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/prefab_kit.h"
#include "engine/render/textures.h"

namespace game {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

engine::GameObject& buildRoadMarkers(engine::Scene& s, engine::GameObject& world,
                                     const LevelLayout& L, const TerrainData& t,
                                     const RoadMarkerLook& look) {
    engine::GameObject& root = s.CreateGameObject("RoadMarkers", &world.transform());
    if (s.engine().headless()) return root;

    auto paint = engine::Material::make("marker post", {0.95f, 0.75f, 0.1f, 1});
    auto band = engine::Material::make("marker band", {0.08f, 0.08f, 0.08f, 1});
    // The reflectors glow a little by night, as they would in the headlights.
    auto red = engine::Material::make("marker reflector red", {0.95f, 0.1f, 0.06f, 1});
    red->emission = {0.9f, 0.08f, 0.04f};
    auto amber = engine::Material::make("marker reflector amber", {1, 0.55f, 0.05f, 1});
    amber->emission = {0.9f, 0.5f, 0.04f};
    auto post = engine::mesh_kit::box({look.widthM, look.heightM, look.widthM});
    // Slightly wider than the post, so that the faces do not coincide and flicker. The reflector
    // is narrower across but deeper: with a 0.22 m post it is 0.242 m deep and stands out about 1
    // cm front and back.
    auto stripe = engine::mesh_kit::box({look.widthM * 1.05f, 0.12f, look.widthM * 1.05f});
    auto reflector = engine::mesh_kit::box({look.widthM * 0.8f, 0.22f, look.widthM * 1.1f});
    for (const auto& m : {post, stripe, reflector}) m->releaseAfterUpload = true;

    // Measured from the road's centre line: a road 8 m wide with a 1 m shoulder puts the posts 4 +
    // 1 + 0.6 = 5.6 m out. The spacing divides just below, so it has to be above zero.
    const float out = L.road.widthM * 0.5f + L.road.shoulderM + look.outsideM;
    const float length = L.routeLength();
    // Counted as well, so that a float that stops growing cannot hold the loop.
    const long long posts = (long long)(std::max(0.0, double(length)) / look.spacingM) + 2;
    // Starts half a step in. A 100 m route at 14 m spacing has posts at 7, 21 and so on to 91,
    // seven a side; the count limit is 9 there, so the distance normally ends the loop.
    float d = look.spacingM * 0.5f;
    for (long long step = 0; step < posts && d < length; ++step, d += look.spacingM) {
        const Vec2 at = L.pointAtDistance(d), tan = L.tangentAtDistance(d);
        // The tangent turned a quarter: (0, 1) gives (1, 0). The second component of these vectors
        // is the world's z.
        const Vec2 right{tan.y, -tan.x};
        for (float side : {-1.0f, 1.0f}) {
            const Vec2 p = at + right * (side * out);
            // Not where another stretch of road passes (a hairpin), in water or on a deck.
            if (t.roadWeightAt(p.x, p.y) > 0.05f || t.waterDepthAt(p.x, p.y) > 0.02f ||
                std::fabs(t.surfaceHeightAt(p.x, p.y) - t.heightAt(p.x, p.y)) > 0.05f)
                continue;
            engine::GameObject& marker = s.CreateGameObject("RoadMarker", &root.transform());
            // With x before y, atan2 gives the turn about the vertical axis from +z: tangent (0,
            // 1) gives none, (1, 0) a quarter turn. The marker's own z axis so runs along the
            // road.
            marker.transform().setPositionAndRotation(
                t.groundPoint(p), glm::angleAxis(std::atan2(tan.x, tan.y), Vec3(0, 1, 0)));
            auto part = [&](const char* name, const engine::MeshPtr& mesh,
                            const engine::MaterialPtr& material, float y) {
                auto& g = engine::prefab_kit::meshObject(s, name, mesh, material,
                                                         &marker.transform(), {0, y, 0});
                auto& r = *g.GetComponent<engine::MeshRenderer>();
                r.castShadows = false;
                r.drawDistanceM = look.drawDistanceM;
            };
            // Heights are those of the parts' centres, so half the post's height stands it on the
            // ground. For a 1.2 m post the band is centred at 0.74 m and the reflector at 1.02 m.
            // Those two keep a fixed thickness, so below about 0.74 m of post height they would
            // run into each other.
            part("Post", post, paint, look.heightM * 0.5f);
            part("Band", stripe, band, look.heightM * 0.62f);
            // The reflector faces the oncoming bus.
            part("Reflector", reflector, side < 0 ? red : amber, look.heightM * 0.85f);
        }
    }
    return root;
}

engine::GameObject& buildHazardBoards(engine::Scene& s, engine::GameObject& world,
                                      const LevelLayout& L, const TerrainData& t) {
    engine::GameObject& root = s.CreateGameObject("HazardBoards", &world.transform());
    // Without fail zones the root stays empty, and the materials and meshes are not made.
    if (s.engine().headless() || L.failZones.empty()) return root;
    constexpr float kStepM = 5.0f;     ///< between boards along the road
    constexpr float kWarnM = 12.0f;    ///< how far past the zone's footprint the boards reach
    constexpr float kOutsideM = 0.8f;  ///< past the shoulder's outer edge
    // White, so that the checker texture shows in its own colours.
    auto board = engine::Material::make("hazard board", {1, 1, 1, 1});
    board->setMainTexture(
        engine::textures::checker(32, 4, {0.9f, 0.08f, 0.05f, 1}, {0.95f, 0.95f, 0.95f, 1}));
    board->emission = {0.25f, 0.03f, 0.02f};
    auto grey = engine::Material::make("hazard post", {0.35f, 0.35f, 0.37f, 1});
    auto face = engine::mesh_kit::box({1.0f, 0.5f, 0.06f});
    auto post = engine::mesh_kit::box({0.1f, 1.3f, 0.1f});
    for (const auto& m : {face, post}) m->releaseAfterUpload = true;

    const float out = L.road.widthM * 0.5f + L.road.shoulderM + kOutsideM;
    const long long steps = (long long)(std::max(0.0, double(L.routeLength())) / kStepM) + 2;
    // Starts at the very beginning of the route, not half a step in as the posts do: 100 m gives
    // 20 steps, from 0 to 95.
    float d = 0;
    for (long long step = 0; step < steps && d < L.routeLength(); ++step, d += kStepM) {
        const Vec2 at = L.pointAtDistance(d), tan = L.tangentAtDistance(d);
        const Vec2 right{tan.y, -tan.x};
        for (float side : {-1.0f, 1.0f}) {
            const Vec2 p = at + right * (side * out);
            bool beside = false;
            // Each side is tested by its own spot, with the zone's area widened by kWarnM. One
            // zone is enough, and overlapping zones still give a single board.
            for (const FailZone& z : L.failZones) beside = beside || z.area.containsXZ(p, kWarnM);
            // Spots on a deck are not dropped here as they are for the posts. The sign's height is
            // taken from the surface instead of the ground, so it stands on the deck.
            if (!beside || t.roadWeightAt(p.x, p.y) > 0.05f || t.waterDepthAt(p.x, p.y) > 0.02f)
                continue;
            engine::GameObject& sign = s.CreateGameObject("HazardBoard", &root.transform());
            // Faces the bus coming along the road.
            sign.transform().setPositionAndRotation(
                Vec3(p.x, t.surfaceHeightAt(p.x, p.y), p.y),
                glm::angleAxis(std::atan2(tan.x, tan.y), Vec3(0, 1, 0)));
            // The 1.3 m post is centred at 0.65 and so starts at the sign's foot. The 0.5 m face
            // reaches from 0.85 to 1.35, just over the post's top.
            for (auto [mesh, material, y] : {std::tuple{post, grey, 0.65f}, {face, board, 1.1f}}) {
                auto& g = engine::prefab_kit::meshObject(s, "Part", mesh, material,
                                                         &sign.transform(), {0, y, 0});
                g.GetComponent<engine::MeshRenderer>()->castShadows = false;
            }
        }
    }
    return root;
}

}  // namespace game
