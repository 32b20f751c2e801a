#pragma once
// The finish: completes the level and stops the bus dead inside the zone, the camera with it.

#include "engine/core/component.h"

namespace game {

class CompleteScript2 final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
