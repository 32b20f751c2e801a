#pragma once
// What every builder of a level's objects shares: placing objects on the ground, trigger
// boxes, and the box meshes its pieces are made of.

#include <map>
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh.h"
#include "rules/level_layout.h"
#include "world/terrain.h"

namespace game::level_build {

/// A turn of `headingDeg` about +Y.
engine::Quat headingRotation(float headingDeg);
/// The direction a heading faces on the ground (x, z).
engine::Vec2 headingDir(float headingDeg);
/// The road-surface point above `xz` (a bridge deck where there is one).
engine::Vec3 surfacePoint(const TerrainData& t, engine::Vec2 xz);

/// A new empty object `name` under `parent`.
engine::GameObject& child(engine::Scene& s, const std::string& name, engine::GameObject& parent);
/// Places an object at a world pose (its parents sit at the origin, but this stays right if
/// not).
void placeAt(engine::GameObject& g, engine::Vec3 position, float headingDeg);
/// A trigger box resting on the ground under its centre.
engine::BoxCollider& triggerBox(engine::GameObject& g, engine::Vec3 size);
/// An object `name` under `parent` standing on the surface at `area`, with its trigger box.
engine::GameObject& groundTrigger(engine::Scene& s, const std::string& name,
                                  engine::GameObject& parent, const GroundBox& area,
                                  const TerrainData& t);

/// A mesh of this level's own that nothing reads once it is drawn (colliders keep their own
/// sizes): the renderer's copy is the only one kept.
engine::MeshPtr drawnOnly(engine::MeshPtr m);

/// Box meshes by size, each made once and shared by every piece that size.
class BoxMeshes {
public:
    engine::MeshPtr box(engine::Vec3 size);

private:
    std::map<std::string, engine::MeshPtr> boxes_;
};

}  // namespace game::level_build
