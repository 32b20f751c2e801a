/*
 * Adds a joint to the scene's physics world on enable and removes it on disable or destruction, if
 * it still has a slot.
 */
#include "engine/physics/joint.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

Joint::~Joint() {
    if (!slot_) return;
    if (auto* w = scene().findService<PhysicsWorld>()) w->removeJoint(*this);
}

void Joint::OnEnable() {
    scene().service<PhysicsWorld>().addJoint(*this);
}

void Joint::OnDisable() {
    if (slot_) scene().service<PhysicsWorld>().removeJoint(*this);
}

}  // namespace engine
