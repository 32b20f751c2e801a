#pragma once
// The last stop of a level, on its root object with the stop area's trigger. The bus parks
// as at an intermediate stop; 1.5 s later the doors open, the seats of "Sitting2" and
// "Sitting1" empty and three figures walk away from the bus. When two have reached the end of
// their path the bus is released with 100 cash and `warehouse` is switched on; a second later
// the driving camera returns and the stop removes itself. It does not end the level: the finish
// zone does.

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
