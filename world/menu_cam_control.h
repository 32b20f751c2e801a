#pragma once
// Glides a menu camera towards a mount point the scene can change: each frame it covers
// `speedFactor` of the remaining way (a fixed share per frame). Without a mount it stays put.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class MenuCamControl final : public engine::Component {
public:
    engine::Handle<engine::Transform> currentMount;
    float speedFactor = 0.1f;  ///< share of the remaining way per frame

    void Update() override;
    static void Describe(engine::TypeInfo& t);
    void setMount(engine::GameObject* newMount);
};

}  // namespace game
