#pragma once
// The zones that end a level where a bus can fall or drown, and the finish. Each sits on a
// trigger volume and reacts to the bus's "Player" colliders.

#include "engine/core/component.h"

namespace game {

/// A fail zone that fails the level 2 s after the bus first touches it, the camera stopping
/// where it is. One touch latches every such zone until the next level starts.
class ColliderForGameOver final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::TypeInfo& t);
    void showgamefail();
};

/// A fail zone that fails the level at once and stops the camera.
class FailScript3 final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

/// A fail zone that fails the level at once; the camera keeps following.
class ColliderHandler final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

/// The finish: completes the level and stops the bus dead inside the zone.
class CompleteScript2 final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
