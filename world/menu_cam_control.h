#pragma once
// Moves a menu camera smoothly to a mount point that the scene may swap: every frame it goes
// `speedFactor` of the distance still left (the same share each frame). With no mount it
// stays where it is.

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
