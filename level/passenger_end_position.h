#pragma once
// The bus door at an intermediate stop: a walking passenger that reaches this trigger has
// boarded. It disappears and the next seated figure of the chosen seat group appears inside
// the bus ("Sitting1" for the door button's group, "Sitting2" for the shortcut's).

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class PassengerEndPosition final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Handle<engine::GameObject>
        CharacterParent1;  ///< "Sitting1", looked up on every arrival
    engine::Handle<engine::GameObject> CharacterParent2;  ///< "Sitting2"
};

}  // namespace game
