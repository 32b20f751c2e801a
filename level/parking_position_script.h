#pragma once
// A bus stop on the way, on the stop's root with the trigger of its parking area. Two seconds
// held in the area fill the gauge and park the bus: each bus is set onto the stop and held
// still, and the stop's camera and the door button take over. Opening the doors walks three
// waiting passengers to the door; once the third sits down the doors shut, and after 3 s the
// bus drives on with 100 cash earned, the chosen bus's next stop comes up and this one goes.
// The boarding counters it keeps live in the run state.

#include <set>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Collider;
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace game {

class ParkingPositionScript final : public engine::Component {
public:
    engine::Handle<engine::Image> parkingImage;        ///< the gauge, fill 0..1, shown while inside
    engine::Handle<engine::GameObject> MainCamera;     ///< the driving camera
    engine::Handle<engine::GameObject> ParkingCamera;  ///< this stop's camera, on while parked
    std::vector<engine::Handle<engine::GameObject>>
        Buses;  ///< every bus of the level, each with a body
    engine::Handle<engine::GameObject> OpenGateButton;  ///< the door button, shown while parked
    /// Switched on after this stop for stored bus choice 1..5: that bus's next stop.
    engine::Handle<engine::GameObject> bus1FinalPosition;
    engine::Handle<engine::GameObject> bus2FinalPosition;
    engine::Handle<engine::GameObject> bus3FinalPosition;
    engine::Handle<engine::GameObject> bus4FinalPosition;
    engine::Handle<engine::GameObject> bus5FinalPosition;
    engine::Handle<engine::GameObject> PlusPoint;             ///< the reward message panel
    engine::Handle<engine::Text> pluspointText;               ///< the reward message
    engine::Handle<engine::Text> xpText;                      ///< the HUD cash counter
    std::vector<engine::Handle<engine::GameObject>> busanim;  ///< door animators ("open", "close")
    std::vector<engine::Handle<engine::GameObject>>
        smilys;  ///< the five mood faces; 4 is shown after a stop

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// The door button: opens the doors and sends the group under "Characters".
    void DoorOpenButtonClicked();
    /// The in-level door shortcut: opens the doors and sends the group under "Characters1".
    void DoorOpenButtonClicked2();

    bool inParkingArea() const { return isInParkingPosition; }
    bool parked() const { return isReadyTostartParking; }
    bool doorsOpened() const { return doorsOpened_; }
    /// All three have boarded; the release is under way (or done).
    bool boarded() const { return isPassengerIsInTheBus; }
    bool released() const { return released_; }

    static void Describe(engine::TypeInfo& t);

    /// The stop a door press opens: parked with its doors still shut, one the bus stands in
    /// before any other (when every stop is open, one the bus drove on from may still be
    /// waiting). Null when there is none.
    static ParkingPositionScript* awaitingDoors(engine::Scene& scene);

private:
    void ActivateParking();
    void closegateanim();
    void DriveBusAgain();
    void pluspoint();
    void AddCash(int cashWin);
    void openDoors(bool firstGroup);

    bool isInParkingPosition = false;
    bool isReadyTostartParking = false;
    bool isPassengerIsInTheBus = false;
    bool activated_ = false;
    bool doorsOpened_ = false;  ///< the stop's door operations act once
    bool released_ = false;
    std::set<engine::Collider*> inside_;  ///< the bus's "Player" colliders now in the area
};

}  // namespace game
