#pragma once
// The railway crossing's start: when the player's bus enters this trigger, the train's
// animator and its sound are switched on (the train sets off, the sound starts). Entering
// again re-enables what is already on and changes nothing.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class MoveTrain final : public engine::Component {
public:
    engine::Handle<engine::Animator> train;          ///< disabled until the bus comes
    engine::Handle<engine::AudioSource> trainSound;  ///< disabled until the bus comes

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
