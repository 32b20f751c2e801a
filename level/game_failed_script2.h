#pragma once
// An offer zone: stops the game and shows the dialog that offers to put the bus back at the
// last checkpoint.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace game {

class GameFailedScript2 final : public engine::Component {
public:
    engine::Handle<engine::GameObject> dia;  ///< the offer dialog

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
