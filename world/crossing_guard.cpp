/*
 * Poses the barrier arms and runs the crossing in one direction only: wait for the train, lower
 * the arms, open the gates once.
 */
#include "world/crossing_guard.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "world/open_barrier.h"

namespace game {

void setBarrier(engine::GameObject& barrier, float lowered) {
    if (engine::Transform* arm = barrier.transform().Find("Arm"))
        arm->setLocalEulerAngles({0, 0, 85.0f * (1.0f - std::clamp(lowered, 0.0f, 1.0f))});
}

void CrossingGuard::Update() {
    if (!train || !train->enabled() || opened_) return;
    if (lowered_ < 1.0f) {
        // The floor of 0.01 s avoids a division by zero. With 2 s to lower, a frame of 0.1 s adds
        // 0.05.
        lowered_ = std::min(1.0f, lowered_ + time().deltaTime / std::max(0.01f, lowerSeconds));
        for (engine::GameObject* b : barriers)
            if (b) setBarrier(*b, lowered_);
    }
    // The front of the train is at its object's origin; the last car trails behind it.
    const float front = glm::dot(train->transform().position() - crossing, trackDirection);
    // With the defaults the train's origin must be more than 55 m past the crossing: 45 for its
    // length, 10 to spare.
    if (lowered_ >= 1.0f && front > trainLengthM + clearanceM) {
        opened_ = true;
        if (gates) gates->openGates();
    }
}

}  // namespace game
