/*
 * Hands the configured centre of mass to the rigid body on its object, if any.
 */
#include "world/centre_of_mass.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"

namespace game {

void CentreOfMass::Start() {
    rb = gameObject().GetComponent<engine::RigidBody>();
    if (rb) rb->setCenterOfMass(com);
}

}  // namespace game
