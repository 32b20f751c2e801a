#pragma once
// A level's last stop, on its root with the trigger of its parking area. Parking works as at the
// stops on the way; after 1.5 s the doors open, the "Sitting2" and "Sitting1" seats clear and
// three passengers get off and walk away. Two of them at the ends of their paths let the bus go
// with 100 cash and bring up `warehouse`; a second on, the driving camera is back and the stop
// is gone. The level is won at the finish zone, not here.

#include <set>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Collider;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class FinalPositionScript final : public engine::Component {
public:
    engine::Handle<engine::Image> parkingImage;             ///< the gauge, fill 0..1
    engine::Handle<engine::GameObject> MainCamera;          ///< the driving camera
    engine::Handle<engine::GameObject> ParkingCamera;       ///< this stop's camera
    std::vector<engine::Handle<engine::GameObject>> Buses;  ///< every bus of the level
    engine::Handle<engine::GameObject> warehouse;  ///< switched on when the bus is released
    engine::Handle<engine::GameObject> PlusPoint;  ///< the reward message panel
    engine::Handle<engine::Text> pluspointText;
    engine::Handle<engine::Text> xpText;            ///< the HUD cash counter
    engine::Handle<engine::GameObject> Characters;  ///< the alighting group, on when the doors open
    std::vector<engine::Handle<engine::GameObject>> busanim;  ///< door animators ("open", "close")
    std::vector<engine::Handle<engine::GameObject>> smilys;   ///< the five mood faces

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// Opens the doors and lets the passengers off; scheduled 1.5 s after parking.
    void DoorOpenButtonClicked();

    bool inParkingArea() const { return isInParkingPosition; }
    bool parked() const { return isReadyTostartParking; }
    bool released() const { return isPassengerIsInTheBus; }

    static void Describe(engine::TypeInfo& t);

private:
    void ActivateParking();
    void DriveBusAgain();
    void pluspoint();
    void AddCash(int cashWin);

    bool isInParkingPosition = false;
    bool isReadyTostartParking = false;
    bool isPassengerIsInTheBus = false;
    bool activated_ = false;
    bool doorsOpened_ = false;  ///< the door operation acts once
    std::set<engine::Collider*> inside_;
};

}  // namespace game
