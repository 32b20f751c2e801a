#pragma once
// Careless driving costs money. On the bus (an object tagged "Player"): a hit on anything
// tagged "crash" costs a penalty that grows with the bus's speed at the impact, and a stop hard
// enough to fill the brake meter costs 50; either one brings up the warning box with the
// amount, changes the mood faces and plays its sound. It also takes the power and camera
// zones the way the bus's own zone component does: more pull on steep climbs, the follow
// camera eased towards the zone's view.

#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class Slider;
class Text;
class VehicleCameraRig;
class VehicleController;
}  // namespace engine

namespace game {

/// One row of the crash penalty table.
struct CrashPenalty {
    int xp;              ///< amount charged, 0 or negative
    int face;            ///< mood face shown
    const char* prefix;  ///< warning text before the amount
};

/// The penalty for a crash at shared speed `busSpeed` (display units); an impact exactly on a
/// row's upper bound belongs to that row.
CrashPenalty crashPenaltyFor(float busSpeed);

class crashXpDeductionScript final : public engine::Component {
public:
    int xp = 0;                                              ///< the last penalty, 0 or negative
    engine::Handle<engine::Text> crashtext;                  ///< warning text
    engine::Handle<engine::Text> xptext;                     ///< the cash counter
    engine::Handle<engine::Slider> brakeslider;              ///< "SliderBrake", found at the start
    bool brake = true;                                       ///< the hard-brake penalty is armed
    engine::Handle<engine::GameObject> crashbox;             ///< the warning box
    std::vector<engine::Handle<engine::GameObject>> smilys;  ///< mood faces, 0 mildest .. 3 worst
    engine::Handle<engine::VehicleCameraRig> cam;            ///< the follow camera
    bool cameraUp = false;                                   ///< inside a camera zone
    bool cameraDown = false;                                 ///< inside a power zone
    /// The cue played with the hard-brake warning; none: silent.
    engine::Handle<engine::AudioSource> brakeCue;
    /// Metres per second at which the follow camera moves towards a zone's view.
    float cameraRateMps = 1.0f;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Describe(engine::TypeInfo& t);

private:
    void text();
    void AddCash(int cashWin, const char* reason);
    void warn(const std::string& message);
    void zone(const engine::Collider& other, bool entering);
    engine::VehicleController* vehicle() const;
    float ownDriveForce_ = 0;  ///< the bus's own drive force outside power zones, newtons
};

}  // namespace game
