/*
 * Breaks an obstacle apart on its first hit by the bus and runs the short slow motion that
 * follows. The collision handler does the one-time work, then raises slowTimeMode in the shared
 * run state and schedules time(). While that flag is up, Update holds the time scale at
 * kSlowScale; time() lowers it and restores normal speed. If something else changes the scale
 * meanwhile, Update drops the flag and the pending call.
 */
#include "rules/scriptcrash.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/explosion_force.h"
#include "engine/physics/rigid_body.h"
#include "rules/run_state.h"

namespace game {

void scriptcrash::Describe(engine::TypeInfo& t) {
    // The name must match the string given to Invoke and CancelInvoke.
    t.op("time", &scriptcrash::time);
}

void scriptcrash::Start() {
    // The run state outlives a scene, so a flag left up by the last level would slow this one.
    runState(engine()).slowTimeMode = false;
}

void scriptcrash::OnCollisionEnter(const engine::Collision& c) {
    const bool bus = (c.collider && c.collider->gameObject().CompareTag("Player")) ||
                     (c.gameObject && c.gameObject->CompareTag("Player"));
    if (!bus || broken_) return;
    broken_ = true;  // an object breaks apart once
    for (engine::Transform* part : childs) {
        if (!part) continue;
        part->SetParent(nullptr, true);
        auto& rb = part->gameObject().AddComponent<engine::RigidBody>();
        rb.setMass(partMassKg);
    }
    if (engine::GameObject* coupe = scene().Find("Sport Coupe"))
        if (auto* blast = coupe->GetComponent<engine::ExplosionForce>()) {
            // Switched off first, so that switching on is a change even if the blast was already
            // enabled.
            blast->setEnabled(false);
            blast->setEnabled(true);
        }
    if (particles) particles->SetActive(true);
    if (particles1) particles1->SetActive(true);
    if (MCamera) MCamera->SetActive(false);
    if (PCamera) PCamera->SetActive(true);
    // Slow motion only from normal speed: a crash behind a pause or a dialog leaves time alone.
    if (engine().time().timeScale == 1.0f) {
        runState(engine()).slowTimeMode = true;
        Invoke("time", 0.5f);
    }
}

void scriptcrash::Update() {
    RunState& rs = runState(engine());
    if (!rs.slowTimeMode) return;
    float& scale = engine().time().timeScale;
    // The scale is still 1 on the first update after the crash and kSlowScale after that; both
    // mean nobody else has stepped in.
    if (scale == 1.0f || scale == kSlowScale) {
        scale = kSlowScale;
    } else {
        // Someone else has set the pace (a pause, a result dialog): slow motion gives way.
        rs.slowTimeMode = false;
        CancelInvoke("time");
    }
}

void scriptcrash::time() {
    runState(engine()).slowTimeMode = false;
    // Only the slow motion's own scale is undone; a pause at 0 stays.
    if (engine().time().timeScale == kSlowScale) engine().time().timeScale = 1.0f;
}

}  // namespace game
