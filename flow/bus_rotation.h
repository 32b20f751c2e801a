#pragma once
// A garage display piece: turns its object about its own sideways axis, at a steady rate.

#include "engine/core/component.h"

namespace game {

/// Spins its object about its own x axis (its local right direction).
class BusRotation final : public engine::Component {
public:
    int speed = 500;  ///< degrees per second
    void Update() override;
};

}  // namespace game
