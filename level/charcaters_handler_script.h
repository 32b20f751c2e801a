#pragma once
// On every waiting passenger: its own trigger, which reacts to nothing a player can see (a
// collider leaving it schedules an idle step that does nothing).

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class CharcatersHandlerScript final : public engine::Component {
public:
    engine::Handle<engine::GameObject> businessmancharacter;  ///< set by the scene, not used

    void OnTriggerExit(engine::Collider& other) override;
    static void Describe(engine::TypeInfo& t);

private:
    void idleanimatorhandler() {}
};

}  // namespace game
