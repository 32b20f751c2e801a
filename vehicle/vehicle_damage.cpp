/*
 * Awake records where each part rests, OnCollisionEnter shifts the part nearest to a hard hit away
 * from there, and repair writes the recorded positions back. Parts and rest positions are paired
 * by index, so the list must keep its order after Awake. A repair leaves the hit count as it is.
 */
#include "vehicle/vehicle_damage.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collision.h"

namespace engine {

void VehicleDamage::Describe(TypeInfo& t) {
    t.op("Repair", &VehicleDamage::repair);
}

void VehicleDamage::Awake() {
    if (parts.empty())
        for (Transform* c : transform().children()) parts.push_back(c);
    original_.clear();
    // A null part still gets an entry, which keeps the indices paired.
    for (Transform* p : parts) original_.push_back(p ? p->localPosition() : Vec3(0));
}

void VehicleDamage::repair() {
    for (size_t i = 0; i < parts.size() && i < original_.size(); ++i)
        if (parts[i]) parts[i]->setLocalPosition(original_[i]);
}

void VehicleDamage::Update() {
    if (repairByKey && engine().input().GetKeyDown(repairKey)) repair();
}

void VehicleDamage::OnCollisionEnter(const Collision& c) {
    if (c.relativeSpeed < hardHitSpeed) return;
    ++hardHits_;
    size_t nearest = parts.size();
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i]) continue;
        const float d = glm::length(parts[i]->position() - c.point);
        if (d < best) best = d, nearest = i;
    }
    // Without a usable part, or with one added after Awake that has no rest position, the hit is
    // counted but dents nothing.
    if (nearest == parts.size() || nearest >= original_.size()) return;
    Transform& part = *parts[nearest];
    // The normal points from the other body into this one: that is the way the panel gives.
    const Vec3 push = c.normal * (dentPerSpeed * (c.relativeSpeed - hardHitSpeed + 1.0f));
    const Vec3 local = part.parent() ? part.parent()->inverseTransformDirection(push) : push;
    // The dent is measured from the rest position, so hits add up and the limit holds for their
    // sum. With the defaults and a unit normal, a 9 m/s hit pushes 0.12 m; a third one the same
    // way would reach 0.36 and is cut to 0.25.
    Vec3 dent = part.localPosition() + local - original_[nearest];
    const float depth = glm::length(dent);
    if (depth > maxDent) dent *= maxDent / depth;
    part.setLocalPosition(original_[nearest] + dent);
}

}  // namespace engine
