#pragma once
// Checkpoints and the offer zone. A checkpoint remembers where the bus passed, for a reset of
// the level being played; the offer zone pauses the game and offers that reset.

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

/// A checkpoint gate: the bus passing it records the gate's world pose.
class ChkPointScript final : public engine::Component {
public:
    engine::GameObject* chkp = nullptr;  ///< hidden once the checkpoint is passed

    void OnTriggerEnter(engine::Collider& other) override;
};

/// An offer zone: stops the game and shows the offer dialog.
class GameFailedScript2 final : public engine::Component {
public:
    engine::GameObject* dia = nullptr;  ///< the offer dialog

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
