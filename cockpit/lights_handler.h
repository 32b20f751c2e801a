#pragma once
// Shows a pair of lamps while `isbreak` is set and hides them while `isRace` is set (hiding
// wins when both are). Both flags start cleared; nothing in the game sets them yet.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class LightsHandler final : public engine::Component {
public:
    engine::Handle<engine::GameObject> rightLight;
    engine::Handle<engine::GameObject> leftLight;
    bool isbreak = false;
    bool isRace = false;

    void Start() override;
    void Update() override;
};

}  // namespace game
