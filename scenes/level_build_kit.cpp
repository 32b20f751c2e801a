/*
 * Stands a level's objects on the terrain and gives them trigger boxes and box meshes.
 * groundTrigger chains the helpers: child makes the object, surfacePoint finds its height, placeAt
 * sets its pose and triggerBox adds the collider. BoxMeshes keeps one mesh per size.
 */
#include "scenes/level_build_kit.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/mesh_kit.h"

namespace game::level_build {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

engine::Quat headingRotation(float headingDeg) {
    return engine::quatFromEulerDeg({0, headingDeg, 0});
}

Vec2 headingDir(float headingDeg) {
    // Heading 0 gives (0, 1), along +Z; 90 gives (1, 0), along +X.
    const float h = glm::radians(headingDeg);
    return {std::sin(h), std::cos(h)};
}

Vec3 surfacePoint(const TerrainData& t, Vec2 xz) {
    return {xz.x, t.surfaceHeightAt(xz.x, xz.y), xz.y};
}

GameObject& child(engine::Scene& s, const std::string& name, GameObject& parent) {
    return s.CreateGameObject(name, &parent.transform());
}

void placeAt(GameObject& g, Vec3 position, float headingDeg) {
    g.transform().setPositionAndRotation(position, headingRotation(headingDeg));
}

engine::BoxCollider& triggerBox(GameObject& g, Vec3 size) {
    auto& box = g.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    // Raised by half the height so the bottom sits at the object's origin: a height of 4 puts the
    // centre at 2.
    box.center = {0, size.y * 0.5f, 0};
    return box;
}

GameObject& groundTrigger(engine::Scene& s, const std::string& name, GameObject& parent,
                          const GroundBox& area, const TerrainData& t) {
    GameObject& g = child(s, name, parent);
    placeAt(g, surfacePoint(t, area.centre), area.headingDeg);
    triggerBox(g, area.size);
    return g;
}

engine::MeshPtr drawnOnly(engine::MeshPtr m) {
    m->releaseAfterUpload = true;
    return m;
}

engine::MeshPtr BoxMeshes::box(Vec3 size) {
    const std::string key =
        std::to_string(size.x) + "," + std::to_string(size.y) + "," + std::to_string(size.z);
    // A new size gets an empty entry here, filled below; keys hold six decimals.
    auto& m = boxes_[key];
    if (!m) m = drawnOnly(engine::mesh_kit::box(size));
    return m;
}

}  // namespace game::level_build
