#pragma once
// Prefab helpers for the game's props, built from the mesh kit: each returns the root of a
// fresh object tree of MeshRenderers. Moving parts are child objects whose pivot sits at the
// hinge (doors, limbs, barrier arms), so an animator or script only turns them.

#include <string>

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

/// A low-poly bus, 2.5 m wide, 12 m long, its floor 0.4 m up, facing +Z, origin on the ground
/// under its centre. Children: "Body", "Windows", "FrontDoor" and "BackDoor" (hinge pivots
/// on the right side; see setDoorOpen), "Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"
/// (radius 0.5 m), "Headlight" (lamps and two spot lights), "BrakeLights", "Left-Ind" and
/// "right-ind" (amber lamps).
/// The livery: `bodyColor` the paint, `stripeColor` the band along the sides and across the
/// front, `roofColor` the roof. Also a skirt, bumpers, a row of side windows, door mirrors,
/// tail lamps and indicators at the front, rear and on each side.
GameObject& bus(Scene& scene, Vec4 bodyColor = Vec4(0.85f, 0.18f, 0.12f, 1),
                Vec4 stripeColor = Vec4(0.95f, 0.95f, 0.95f, 1),
                Vec4 roofColor = Vec4(0.92f, 0.92f, 0.9f, 1));
/// Swings a door open: 0 closed, 1 fully open (100 degrees outwards).
void setDoorOpen(GameObject& doorPivot, float openness);

/// A tree of `height` metres: trunk and two cones of leaves.
GameObject& tree(Scene& scene, float height = 6.0f, uint32_t seed = 1);
/// A lumpy rock about `size` metres across.
GameObject& rock(Scene& scene, float size = 1.0f, uint32_t seed = 1);
/// A post-and-rail fence of `length` metres along +Z.
GameObject& fence(Scene& scene, float length = 10.0f);
/// A bus-stop shelter: glass back wall, roof, bench and a sign post; its open side faces +Z.
GameObject& busStopShelter(Scene& scene);
/// A person 1.75 m tall facing +Z. Children "Body", "Head", "LeftArm", "RightArm", "LeftLeg",
/// "RightLeg"; the limbs pivot at shoulder and hip (see swingLimbs).
GameObject& person(Scene& scene, Vec4 shirtColor = Vec4(0.2f, 0.4f, 0.8f, 1));
/// Poses the limbs at walking phase `phase` radians: arms and legs swing opposite, up to
/// `amplitudeDeg` degrees.
void swingLimbs(GameObject& person, float phase, float amplitudeDeg = 30.0f);
/// A locomotive with `cars` carriages behind it (towards -Z), on rails' gauge 1.435 m.
GameObject& train(Scene& scene, int cars = 2);
/// A crossing barrier: post, and the striped "Arm" pivot that lowers across +X. See setBarrier.
GameObject& crossingBarrier(Scene& scene, float armLength = 6.0f);
/// 0 raised (arm up), 1 lowered (arm across the road).
void setBarrier(GameObject& barrier, float lowered);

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
