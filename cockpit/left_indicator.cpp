#include "cockpit/left_indicator.h"

#include "engine/core/game_object.h"

namespace game {

void LeftIndicator::Describe(engine::TypeInfo& t) {
    t.op("leftindicatoron", &LeftIndicator::leftindicatoron)
        .op("leftindicatoroff", &LeftIndicator::leftindicatoroff);
}

void LeftIndicator::OnEnable() {
    // Scheduled calls outlive a hidden object; drop the old cycle before starting a new one.
    CancelInvoke();
    leftindicatoron();
}

void LeftIndicator::leftindicatoron() {
    if (leftIndicator) leftIndicator->SetActive(true);
    Invoke("leftindicatoroff", kHalfPeriodS);
}

void LeftIndicator::leftindicatoroff() {
    if (leftIndicator) leftIndicator->SetActive(false);
    Invoke("leftindicatoron", kHalfPeriodS);
}

}  // namespace game
