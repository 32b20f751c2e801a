#pragma once
// A fail zone that fails the level 2 s after the bus first touches it, the camera stopping
// where it is. One touch latches every such zone until the next level starts.

#include "engine/core/component.h"

namespace game {

class ColliderForGameOver final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::TypeInfo& t);
    void showgamefail();
};

}  // namespace game
