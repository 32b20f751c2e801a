#include "scenes/level_water_builder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/prefab_kit.h"

namespace game::level_build {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
namespace kit = engine::prefab_kit;
namespace mk = engine::mesh_kit;

void buildWater(Scene& s, GameObject& world, const LevelLayout& L, const TerrainData& t,
                const WorldPalette& paint) {
    const RiverLayout& r = L.features.river;
    if (r.points.size() < 2) return;
    GameObject& root = child(s, "Water", world);
    // Densify the centre line so the strip follows the water level along the valley.
    std::vector<Vec3> path;
    for (size_t i = 0; i + 1 < r.points.size(); ++i) {
        const Vec2 a = r.points[i], b = r.points[i + 1];
        const int n = std::max(1, int(glm::length(b - a) / 8.0f));
        for (int j = 0; j < n; ++j) {
            const Vec2 p = a + (b - a) * (float(j) / float(n));
            path.push_back({p.x, 0, p.y});
        }
    }
    path.push_back({r.points.back().x, 0, r.points.back().y});
    // The water level at a point is the highest surface found across the channel there.
    for (Vec3& p : path) {
        float level = -1e9f;
        for (float off : {-0.25f, 0.0f, 0.25f}) {
            const float x = p.x + off * r.widthM, z = p.z + off * r.widthM;
            if (t.waterDepthAt(x, z) > 0)
                level = std::max(level, t.heightAt(x, z) + t.waterDepthAt(x, z));
        }
        p.y = level > -1e8f ? level : t.heightAt(p.x, p.z);
    }
    auto& g = kit::meshObject(s, "River", drawnOnly(mk::ribbon(path, r.widthM + 2.0f, 0.05f, 0.0f)),
                              paint.water, &root.transform());
    g.GetComponent<engine::MeshRenderer>()->castShadows = false;
}

void buildBridges(Scene& s, GameObject& world, const TerrainData& t, const WorldPalette& paint,
                  BoxMeshes& boxes) {
    if (t.bridges.empty()) return;
    GameObject& root = child(s, "Bridges", world);
    for (size_t i = 0; i < t.bridges.size(); ++i) {
        const BridgeDeck& d = t.bridges[i];
        const Vec3 along = d.end - d.start;
        const float length = glm::length(Vec2(along.x, along.z));
        const float heading = glm::degrees(std::atan2(along.x, along.z));
        const float thickness = 0.6f;
        GameObject& bridge = child(s, "Bridge" + std::to_string(i), root);
        const Vec3 mid = (d.start + d.end) * 0.5f;
        bridge.transform().setPositionAndRotation(mid, headingRotation(heading));
        const Vec3 deckSize{d.widthM, thickness, length + 2.0f};
        // The deck is drawn a little proud of the road at its ends, where the ground is cut to the
        // deck's height, so no ground shows through it; its collider stays at the deck's height.
        constexpr float kDrawnProudM = 0.05f;
        auto& deck = kit::meshObject(s, "Deck", boxes.box(deckSize), paint.concrete,
                                     &bridge.transform(), {0, -thickness * 0.5f + kDrawnProudM, 0});
        auto& box = deck.AddComponent<engine::BoxCollider>();
        box.size = deckSize;
        box.center = {0, -kDrawnProudM, 0};
        for (float side : {-1.0f, 1.0f}) {
            auto& rail =
                kit::meshObject(s, "Railing", boxes.box({0.15f, 1.0f, length + 2.0f}), paint.steel,
                                &bridge.transform(), {side * (d.widthM * 0.5f - 0.1f), 0.5f, 0});
            auto& rc = rail.AddComponent<engine::BoxCollider>();
            rc.size = {0.15f, 1.0f, length + 2.0f};
        }
    }
}

}  // namespace game::level_build
