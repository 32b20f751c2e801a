#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_slots.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/terrain_collider.h"

namespace engine {

RigidBody* Collider::attachedRigidbody() const {
    if (!slot_ || !slot_->body || slot_->follows) return nullptr;
    return slot_->body->rb;
}

Collider::~Collider() {
    if (!slot_) return;
    if (auto* w = scene().findService<PhysicsWorld>()) w->removeCollider(*this, false);
}

void Collider::OnEnable() {
    scene().service<PhysicsWorld>().addCollider(*this);
}

void Collider::OnDisable() {
    if (slot_) scene().service<PhysicsWorld>().removeCollider(*this);
}

float TerrainCollider::heightAt(float x, float z) const {
    if (columns < 2 || rows < 2 || int(heights.size()) != columns * rows || spacing <= 0) return 0;
    const float fx = x / spacing, fz = z / spacing;
    if (fx < 0 || fz < 0 || fx > float(columns - 1) || fz > float(rows - 1)) return 0;
    const int c = std::min(int(fx), columns - 2), r = std::min(int(fz), rows - 2);
    const float u = fx - float(c), v = fz - float(r);
    auto h = [&](int cc, int rr) { return heights[size_t(rr * columns + cc)]; };
    return (h(c, r) * (1 - u) + h(c + 1, r) * u) * (1 - v) +
           (h(c, r + 1) * (1 - u) + h(c + 1, r + 1) * u) * v;
}

}  // namespace engine
