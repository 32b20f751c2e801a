#pragma once
// The way to the next objective: the stop of the bus's chain that is waiting (the nearest one
// when several are, as in free drive), then its final stop, then the finish. Each frame it
// turns the HUD's arrow towards it, seen from the bus (straight up is straight ahead), writes
// the distance in whole metres under it, and stands the tall beacon over it so it can be seen
// from far off.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

class FinalPositionScript;
class ParkingPositionScript;
class DriveControls;

class RouteGuide final : public engine::Component {
public:
    enum class Kind { None, Stop, FinalStop, Finish };

    /// Whose bus it guides: the one these controls drive.
    engine::Handle<DriveControls> controls;
    engine::Handle<engine::GameObject> finish;  ///< the finish zone, last of all
    engine::Handle<engine::Transform> arrow;    ///< HUD arrow, turned about its centre
    engine::Handle<engine::Text> distanceText;  ///< "123 m"
    engine::Handle<engine::GameObject> beacon;  ///< stood over the objective; hidden with none
    /// Nearer than this the objective itself is in plain sight, and the beacon would only
    /// stand through the bus parked on it: it goes until the bus is farther again.
    static constexpr float kBeaconHiddenWithinM = 20;
    engine::Handle<engine::GameObject> panel;  ///< shown while there is an objective
    int searchEveryFrames = 15;                ///< how often a waiting stop is looked for anew

    void Update() override;

    Kind kind() const { return kind_; }
    /// The objective's ground point (its middle).
    engine::Vec3 target() const { return target_; }
    /// Name of the objective's object ("FinishZone" for the finish), empty with none.
    const std::string& targetName() const { return name_; }
    /// Angle from the bus's heading to the objective, degrees, + to the right, -180..180.
    float bearingDeg() const { return bearingDeg_; }
    /// Straight-line distance over the ground from the bus to the objective, metres.
    float distanceM() const { return distanceM_; }

private:
    void choose(const engine::Vec3& busPos);
    engine::Handle<engine::Component> stop_;  ///< the stop chosen, while it waits
    Kind kind_ = Kind::None;
    engine::Vec3 target_{0};
    std::string name_;
    float bearingDeg_ = 0, distanceM_ = 0;
    int search_ = 0;
    int shownMetres_ = -1;
};

}  // namespace game
