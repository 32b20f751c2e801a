/*
 * Shared steps for handling the buses, doors, faces and gauge at a stop. They keep no state of
 * their own and work on the handles passed in, passing over null ones. snapAndFreeze and release
 * form a pair: the first leaves the rigid bodies kinematic, and the second must follow before the
 * buses can move under physics again. In the same way gaugeDone leaves the gauge full until
 * hideGauge empties it.
 */
#include "level/stop_steps.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game::stop_steps {

std::string rewardMessage(int amount) {
    return "You Done Nice Job  " + std::to_string(amount);
}

void snapAndFreeze(const engine::Transform& stop,
                   const std::vector<engine::Handle<engine::GameObject>>& buses) {
    const engine::Vec3 at = stop.position();
    for (engine::GameObject* bus : buses) {
        if (!bus) continue;
        engine::Transform& t = bus->transform();
        auto* rb = bus->GetComponent<engine::RigidBody>();
        float y = t.position().y;
        // The bus keeps its height above the road. On a level stop that is its own height; on
        // a sloping one, where it is moved up or down the slope, the road's rise comes with it,
        // or it would be sunk into the road (and thrown out when let go) or left hanging.
        const engine::Scene& scene = bus->scene();
        if (auto* physics = scene.findService<engine::PhysicsWorld>();
            physics && bus->activeInHierarchy()) {
            engine::RaycastHit below;
            // The ray runs from 3 m above the bus to 5 m below it. A bus at 10.5 over road at 10,
            // moved to a stop at 12, gets 10.5 + 2 = 12.5 and still stands 0.5 above the road.
            // Without a hit it keeps its own height.
            if (physics->raycast(t.position() + engine::Vec3(0, 3, 0), {0, -1, 0}, 8.0f, below, rb))
                y += at.y - below.point.y;
        }
        t.setPositionAndRotation({at.x, y, at.z}, stop.rotation());
        if (rb) rb->setKinematic(true);
    }
}

void release(const std::vector<engine::Handle<engine::GameObject>>& buses) {
    for (engine::GameObject* bus : buses)
        if (bus)
            if (auto* rb = bus->GetComponent<engine::RigidBody>()) rb->setKinematic(false);
}

void setDoors(const std::vector<engine::Handle<engine::GameObject>>& busanim, bool open,
              bool closeFirst) {
    for (engine::GameObject* g : busanim) {
        auto* a = g ? g->GetComponent<engine::Animator>() : nullptr;
        if (!a) continue;
        // Both branches end with the same values, close being the opposite of open; just the order
        // of the two calls differs.
        if (closeFirst) {
            a->SetBool("close", !open);
            a->SetBool("open", open);
        } else {
            a->SetBool("open", open);
            a->SetBool("close", !open);
        }
    }
}

void showFace(const std::vector<engine::Handle<engine::GameObject>>& smilys, int shown) {
    for (engine::GameObject* g : smilys)
        if (g) g->SetActive(false);
    // An index outside the list, such as -1, leaves all the faces hidden.
    if (shown >= 0 && size_t(shown) < smilys.size() && smilys[size_t(shown)])
        smilys[size_t(shown)]->SetActive(true);
}

void setActive(engine::GameObject* g, bool active) {
    if (g) g->SetActive(active);
}

namespace {
void setCaption(engine::Image& gauge, const char* caption) {
    // A gauge without a Caption child, or one whose child has no text, is left without a caption
    // change.
    if (engine::Transform* c = gauge.transform().Find("Caption"))
        if (auto* text = c->gameObject().GetComponent<engine::Text>()) text->text = caption;
}
}  // namespace

void gaugeDone(engine::Image* gauge, const char* caption) {
    if (!gauge) return;
    gauge->setFillAmount(1);
    setCaption(*gauge, caption);
}

void hideGauge(engine::Image* gauge) {
    if (!gauge) return;
    gauge->setFillAmount(0);
    // Put back before hiding, so the gauge does not reappear with the caption of the last stop.
    setCaption(*gauge, kGaugeHoldCaption);
    gauge->gameObject().SetActive(false);
}

}  // namespace game::stop_steps
