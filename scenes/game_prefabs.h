#pragma once
// The game's own props, built from the engine's mesh kit: the bus, the bus-stop shelter, the
// train and the level-crossing barrier. Each returns the root of a fresh object tree of
// MeshRenderers; moving parts are child objects whose pivot sits at the hinge (doors, the
// barrier's arm), so an animator or script only turns them.

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game::prefabs {

/// A low-poly bus, 2.5 m wide, 12 m long, its floor 0.4 m up, facing +Z, origin on the ground
/// under its centre. Children: "Body", "Windows", "FrontDoor" and "BackDoor" (hinge pivots
/// on the right side; see setDoorOpen), "Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"
/// (radius 0.5 m), "Headlight" (lamps and two spot lights), "BrakeLights", "Left-Ind" and
/// "right-ind" (amber lamps).
/// The livery: `bodyColor` the paint, `stripeColor` the band along the sides and across the
/// front, `roofColor` the roof. Also a skirt, bumpers, a row of side windows, door mirrors,
/// tail lamps and indicators at the front, rear and on each side.
engine::GameObject& bus(engine::Scene& scene,
                        engine::Vec4 bodyColor = engine::Vec4(0.85f, 0.18f, 0.12f, 1),
                        engine::Vec4 stripeColor = engine::Vec4(0.95f, 0.95f, 0.95f, 1),
                        engine::Vec4 roofColor = engine::Vec4(0.92f, 0.92f, 0.9f, 1));
/// Swings a door open: 0 closed, 1 fully open (100 degrees outwards).
void setDoorOpen(engine::GameObject& doorPivot, float openness);

/// A bus-stop shelter: glass back wall, roof, bench and a sign post; its open side faces +Z.
engine::GameObject& busStopShelter(engine::Scene& scene);
/// A locomotive with `cars` carriages behind it (towards -Z), on rails' gauge 1.435 m.
engine::GameObject& train(engine::Scene& scene, int cars = 2);
/// A crossing barrier: post, and the striped "Arm" pivot that lowers across +X (see
/// setBarrier in world/crossing_guard.h), raised at first.
engine::GameObject& crossingBarrier(engine::Scene& scene, float armLength = 6.0f);

}  // namespace game::prefabs
