/*
 * Registers a collider with the scene's physics world while it is enabled; a null slot means the
 * world holds no record of it.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_slots.h"
#include "engine/physics/physics_world.h"

namespace engine {

RigidBody* Collider::attachedRigidbody() const {
    if (!slot_ || !slot_->body || slot_->follows) return nullptr;
    return slot_->body->rb;
}

Collider::~Collider() {
    // Unregistered colliders have nothing to undo; otherwise the world is looked up and tested, as
    // it may be absent.
    if (!slot_) return;
    if (auto* w = scene().findService<PhysicsWorld>()) w->removeCollider(*this, false);
}

void Collider::OnEnable() {
    scene().service<PhysicsWorld>().addCollider(*this);
}

void Collider::OnDisable() {
    if (slot_) scene().service<PhysicsWorld>().removeCollider(*this);
}

}  // namespace engine
