#pragma once
// A checkpoint gate: the bus passing it records the gate's world pose for a reset of the
// level being played.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace game {

class ChkPointScript final : public engine::Component {
public:
    engine::Handle<engine::GameObject> chkp;  ///< hidden once the checkpoint is passed

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
