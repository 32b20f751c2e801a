#pragma once
// A blast that throws the rigid bodies around its object once, each time it is enabled (the
// crash of the sports coupe).

#include "engine/core/component.h"

namespace engine {

class ExplosionForce final : public Component {
public:
    float impulse = 8000.0f;       ///< newton-seconds at the centre, falling to 0 at the radius
    float radius = 10.0f;          ///< metres
    float upwardsModifier = 1.0f;  ///< metres below the centre the push is aimed from

    void OnEnable() override;
};

}  // namespace engine
