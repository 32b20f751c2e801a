#include "level/stop_steps.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"

namespace game::stop_steps {

std::string rewardMessage(int amount) {
    return "You Done Nice Job  " + std::to_string(amount);
}

void snapAndFreeze(const engine::Transform& stop, const std::vector<engine::GameObject*>& buses) {
    const engine::Vec3 at = stop.position();
    for (engine::GameObject* bus : buses) {
        if (!bus) continue;
        engine::Transform& t = bus->transform();
        t.setPositionAndRotation({at.x, t.position().y, at.z}, stop.rotation());
        if (auto* rb = bus->GetComponent<engine::RigidBody>()) rb->setKinematic(true);
    }
}

void release(const std::vector<engine::GameObject*>& buses) {
    for (engine::GameObject* bus : buses)
        if (bus)
            if (auto* rb = bus->GetComponent<engine::RigidBody>()) rb->setKinematic(false);
}

void setDoors(const std::vector<engine::GameObject*>& busanim, bool open, bool closeFirst) {
    for (engine::GameObject* g : busanim) {
        auto* a = g ? g->GetComponent<engine::Animator>() : nullptr;
        if (!a) continue;
        if (closeFirst) {
            a->SetBool("close", !open);
            a->SetBool("open", open);
        } else {
            a->SetBool("open", open);
            a->SetBool("close", !open);
        }
    }
}

void showFace(const std::vector<engine::GameObject*>& smilys, int shown) {
    for (engine::GameObject* g : smilys)
        if (g) g->SetActive(false);
    if (shown >= 0 && size_t(shown) < smilys.size() && smilys[size_t(shown)])
        smilys[size_t(shown)]->SetActive(true);
}

void setActive(engine::GameObject* g, bool active) {
    if (g) g->SetActive(active);
}

}  // namespace game::stop_steps
