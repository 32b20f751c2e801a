#pragma once
// The crossing barriers: `openGates` (called when the train has gone by) switches on both
// barrier animators, which lift the arms, and stops the train's sound 3 s later. The crossing
// works once per level: the animators are only ever switched on and the sound stays off.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class OpenBarrier final : public engine::Component {
public:
    engine::Handle<engine::Animator> phatak1;
    engine::Handle<engine::Animator> phatak2;
    engine::Handle<engine::AudioSource> trainSound;
    /// Seconds from opening the gates to the train sound stopping.
    static constexpr float kSoundOffDelayS = 3.0f;

    static void Describe(engine::TypeInfo& t);
    void openGates();
    void disableTrain();
};

}  // namespace game
