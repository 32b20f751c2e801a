#pragma once
// Picks the vehicle to drive: a right or middle click on a vehicle makes it the orbit
// camera's target. Only the target runs its simulation and sounds; every other vehicle
// tagged "Vehicle" stands with its controller off and its sources muted.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
struct RaycastHit;
}  // namespace engine

namespace game::drivetrain {

class CameraDefault;

class VehicleChanger final : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>>
        vehicles;                         ///< objects tagged "Vehicle", every frame
    engine::Handle<CameraDefault> orbit;  ///< found on "Main Camera" when not set
    bool picked = false;                  ///< the last pick ray hit something

    void Start() override;
    void Update() override;
    /// Makes the vehicle under the screen point the target; false when there is none.
    bool pickAt(engine::Vec2 screenPoint);

private:
    CameraDefault* camera();
};

}  // namespace game::drivetrain
