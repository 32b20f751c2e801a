#pragma once
// Prefab helpers built from the mesh kit: shared unit meshes and materials, parts placed under
// a parent, and generic props (trees, rocks, fences, people) and particle effects. Each prop
// returns the root of a fresh object tree of MeshRenderers. Moving parts are child objects whose
// pivot sits at the hinge (limbs, doors), so an animator or script only turns them.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {
class ParticleSystem;
struct ParticlePreset;
}  // namespace engine

namespace engine::prefab_kit {

/// An object with a MeshRenderer, under `parent` (or a root) at a local position.
GameObject& meshObject(Scene& scene, std::string name, MeshPtr mesh, MaterialPtr material,
                       Transform* parent = nullptr, Vec3 localPosition = Vec3(0));

// Shared meshes and materials: built once, used by every copy of a prefab in every scene
// (tinting one of these tints them all; a prefab's own paint, like a bus body, is its own).
/// A 1 m cube centred on its origin.
const MeshPtr& unitBox();
/// A cylinder 1 m across and 1 m tall along +Y, centred on its origin.
const MeshPtr& unitCylinder();
/// A sphere 1 m across.
const MeshPtr& unitSphere();
/// The one material named `name`, made with `color` and `shading` on first use.
MaterialPtr sharedMaterial(const char* name, Vec4 color,
                           Material::Shading shading = Material::Shading::Lit);
/// A shared unlit material that glows in its own colour (lamps, signs).
MaterialPtr lampMaterial(const char* name, Vec4 color);

/// A mesh object under `parent` at `localPosition`, scaled and turned (degrees).
GameObject& part(Scene& scene, std::string name, const MeshPtr& mesh, const MaterialPtr& material,
                 Transform* parent, Vec3 localPosition, Vec3 scale, Vec3 eulerDeg = Vec3(0));
/// Boxes given by centre and size, merged into one mesh: parts that never move apart are drawn
/// as one.
MeshPtr mergedBoxes(const std::vector<std::pair<Vec3, Vec3>>& boxes, const char* name);
/// An object with no components under `parent` at `localPosition`: a pivot or a group.
GameObject& emptyObject(Scene& scene, std::string name, Transform* parent, Vec3 localPosition);

/// A tree of `height` metres: trunk and two cones of leaves.
GameObject& tree(Scene& scene, float height = 6.0f, uint32_t seed = 1);
/// A lumpy rock about `size` metres across.
GameObject& rock(Scene& scene, float size = 1.0f, uint32_t seed = 1);
/// A post-and-rail fence of `length` metres along +Z.
GameObject& fence(Scene& scene, float length = 10.0f);
/// A person 1.75 m tall facing +Z. Children "Body", "Head", "LeftArm", "RightArm", "LeftLeg",
/// "RightLeg"; the limbs pivot at shoulder and hip (see swingLimbs).
GameObject& person(Scene& scene, Vec4 shirtColor = Vec4(0.2f, 0.4f, 0.8f, 1));
/// Poses the limbs at walking phase `phase` radians: arms and legs swing opposite, up to
/// `amplitudeDeg` degrees.
void swingLimbs(GameObject& person, float phase, float amplitudeDeg = 30.0f);

// Particle effects, each a new object (under `parent` when given) with its ParticleSystem,
// looking as the engine's installed presets say (ParticleLooks, assets/particles).
/// An emitter named `name` placed and set as `preset` says.
ParticleSystem& particles(Scene& scene, const char* name, const ParticlePreset& preset,
                          Transform* parent = nullptr);
/// Rain falling through a box of `area` metres round the preset's place above the object.
ParticleSystem& rain(Scene& scene, Vec3 area = Vec3(40, 20, 40), Transform* parent = nullptr);
/// Slow drifting snow through a box of `area` metres.
ParticleSystem& snow(Scene& scene, Vec3 area = Vec3(40, 20, 40), Transform* parent = nullptr);
/// Grey exhaust smoke that grows and fades, blown out along the object's forward.
ParticleSystem& exhaustSmoke(Scene& scene, Transform* parent = nullptr);
/// A bus's exhaust smoke, thinner than a car's and pointing down and back.
ParticleSystem& busExhaustSmoke(Scene& scene, Transform* parent = nullptr);
/// Brown dust kicked up behind a wheel.
ParticleSystem& dust(Scene& scene, Transform* parent = nullptr);
/// Short bright sparks (a scrape), falling fast.
ParticleSystem& sparks(Scene& scene, Transform* parent = nullptr);

}  // namespace engine::prefab_kit
