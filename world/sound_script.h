#pragma once
// A sound cue: the player's bus entering this trigger plays the object named "buttonclick1".

#include "engine/core/component.h"

namespace game {

class SoundScript final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
