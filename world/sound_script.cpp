/*
 * Plays one named object's audio source when a collider tagged Player enters, and stays silent if
 * that object or an enabled source is missing.
 */
#include "world/sound_script.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"

namespace game {

void SoundScript::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag() != "Player") return;
    if (engine::GameObject* g = scene().Find("buttonclick1"))
        if (auto* s = g->GetComponent<engine::AudioSource>(); s && s->isActiveAndEnabled())
            s->Play();
}

}  // namespace game
