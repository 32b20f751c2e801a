#pragma once
// Blinks an indicator lamp: 0.35 s lit, 0.35 s dark, for as long as the component lives.
// Each time it is switched on again (the indicator object shown) the cycle restarts lit, so
// a freshly switched indicator never opens on its dark half.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class LeftIndicator final : public engine::Component {
public:
    engine::Handle<engine::GameObject> leftIndicator;  ///< the lamp to blink
    /// Seconds each half of the blink lasts.
    static constexpr float kHalfPeriodS = 0.35f;

    void OnEnable() override;
    static void Describe(engine::TypeInfo& t);

    void leftindicatoron();
    void leftindicatoroff();
};

}  // namespace game
