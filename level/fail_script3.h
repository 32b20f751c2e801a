#pragma once
// A fail zone that fails the level at once and stops the camera.

#include "engine/core/component.h"

namespace game {

class FailScript3 final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
