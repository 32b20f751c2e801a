#pragma once
// Keyboard and gamepad for the lamp, indicator, horn and siren buttons; none of these keys
// drives the bus:
//
//   L, pad d-pad up        headlights      1, pad d-pad left     left indicator
//   2, pad d-pad down      hazard lights   3, pad d-pad right    right indicator
//   H, pad left shoulder   horn (held)     N, pad left stick     siren on / off

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class BusComponentsScript;
class SironScript;

class CockpitKeys final : public engine::Component {
public:
    engine::Handle<BusComponentsScript> buttons;
    engine::Handle<SironScript> siren;

    void Update() override;

private:
    bool horn_ = false;
};

}  // namespace game
