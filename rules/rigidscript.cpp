/*
 * Frees the prop's rigid body on contact with anything, whatever its tag; later hits find it
 * already free but play the sound again.
 */
#include "rules/rigidscript.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"

namespace game {

void rigidscript::OnCollisionEnter(const engine::Collision&) {
    if (auto* rb = gameObject().GetComponent<engine::RigidBody>()) rb->setKinematic(false);
    if (engine::GameObject* g = scene().Find("crash"))
        if (auto* src = g->GetComponent<engine::AudioSource>()) src->Play();
}

}  // namespace game
