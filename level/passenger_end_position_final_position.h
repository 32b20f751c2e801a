#pragma once
// Where the paths of the passengers leaving the bus at the final stop end: each one arriving
// is counted and disappears; two arrivals release the bus.

#include "engine/core/component.h"

namespace engine {
class Collider;
}

namespace game {

class PassengerEndPositionFinalPosition final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
