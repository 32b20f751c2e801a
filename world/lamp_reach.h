#pragma once
// Street lamps light only what is near them: a lamp farther from the camera than `reachM`
// is switched off, so the renderer spends its few lamp slots and its shading on the lamps
// whose light the player can see.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Light;
}

namespace game {

class LampReach final : public engine::Component {
public:
    std::vector<engine::Handle<engine::Light>> lamps;
    engine::Handle<engine::Transform> camera;
    float reachM = 70.0f;  ///< metres from the camera beyond which a lamp is off

    void LateUpdate() override;
};

}  // namespace game
