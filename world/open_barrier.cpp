/*
 * Enables the barrier animators and schedules the end of the train's sound.
 */
#include "world/open_barrier.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"

namespace game {

void OpenBarrier::Describe(engine::TypeInfo& t) {
    t.op("openGates", &OpenBarrier::openGates).op("disableTrain", &OpenBarrier::disableTrain);
}

void OpenBarrier::openGates() {
    // The two pointers are tested separately, so a crossing with a single arm works too.
    if (phatak1) phatak1->setEnabled(true);
    if (phatak2) phatak2->setEnabled(true);
    Invoke("disableTrain", kSoundOffDelayS);
}

void OpenBarrier::disableTrain() {
    if (trainSound) trainSound->setEnabled(false);
}

}  // namespace game
