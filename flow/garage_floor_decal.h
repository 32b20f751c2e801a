#pragma once
// The mark on the garage floor under the bus on show: it follows the bus the player looks at
// and its picture says what that bus is to the player: the one picked to drive ("self"),
// another one owned ("friend") or one still for sale ("enemy"). Reads "SelectedBus" and the
// buses' owned flags through the garage; picks the picture through the decal on its object.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Transform;
}

namespace game {

class BusSelectionScriptNew;

class GarageFloorDecal final : public engine::Component {
public:
    engine::Handle<BusSelectionScriptNew> garage;
    /// Where the mark stands over each bus's turntable, bus 1 first: it casts straight down.
    std::vector<engine::Handle<engine::Transform>> spots;

    void Update() override;

    /// The picture's name for `bus`.
    std::string imageFor(int bus) const;

private:
    std::string shown_;
    int at_ = 0;
};

}  // namespace game
