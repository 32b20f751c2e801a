#pragma once
// A fail zone that fails the level at once; the camera keeps following.

#include "engine/core/component.h"

namespace game {

class ColliderHandler final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
