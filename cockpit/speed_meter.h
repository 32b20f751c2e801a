#pragma once
// The cockpit speed digits. Every frame reads the bus's signed forward speed that the vehicle
// stores under "BusSpeed", keeps it in display units (m/s x 3, never negative) as the shared
// speed the penalties and the brake meter judge by, and shows it as a whole number.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace game {

class SpeedMeter final : public engine::Component {
public:
    engine::Handle<engine::Text> busSpeedText;  ///< the digits shown
    void Update() override;
};

}  // namespace game
