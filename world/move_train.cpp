/*
 * Enables the train's animator and sound when a collider tagged Player enters; either pointer may
 * be left null.
 */
#include "world/move_train.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace game {

void MoveTrain::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag() != "Player") return;
    if (train) train->setEnabled(true);
    if (trainSound) trainSound->setEnabled(true);
}

}  // namespace game
