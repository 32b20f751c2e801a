/*
 * Applies one blast to the physics world on each enable, centred on the object's position at that
 * moment; nothing is undone on disable.
 */
#include "engine/physics/explosion_force.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

void ExplosionForce::OnEnable() {
    scene().service<PhysicsWorld>().applyExplosion(transform().position(), radius, impulse,
                                                   upwardsModifier);
}

}  // namespace engine
