#pragma once
// On each bus's root. While a reset is wanted it sets the bus back at the level's last
// checkpoint (or where the level starts, before the first one), and it drives the dialog that
// offers the reset. The bus never comes back inside a solid: a pose that is not clear is
// lifted and stepped back along the route until it is.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game {

class RsetScript final : public engine::Component {
public:
    engine::Handle<engine::GameObject> Busses;   ///< the bus's body, hidden while it is moved
    engine::Handle<engine::GameObject> dia;      ///< the offer dialog
    engine::Handle<engine::GameObject> collide;  ///< hidden when the offer is declined
    engine::Vec3 spawnPosition{0, 0, 0};         ///< the level's spawn pose, before any checkpoint
    engine::Quat spawnRotation{1, 0, 0, 0};
    std::vector<engine::Vec3> route;  ///< the level's route, spawn to finish, for backing off
    float clearanceM = 0.6f;          ///< air left under the bus after a reset, metres
    float backStepM = 4.0f;           ///< how far each try moves back along the route, metres

    void Update() override;
    static void Describe(engine::TypeInfo& t);

    void isk();
    /// The offer dialog's decline: the game runs on.
    void no();
    /// The offer dialog's accept: a reset to the checkpoint, once.
    void yes();

private:
    bool controlsThisBus() const;
    /// Where the reset puts the bus: the recorded pose made clear of solids.
    void clearPose(engine::Vec3& position, engine::Quat& rotation) const;
    bool poseIsClear(const engine::Vec3& position, const engine::Quat& rotation,
                     float& groundTop) const;
    std::string reason_ = "checkpoint";
    bool announced_ = false;  ///< this request's reset has been reported
};

}  // namespace game
