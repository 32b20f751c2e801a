#pragma once
// The sandbox's dashboard: follows the vehicle the orbit camera looks at and shows its speed
// with the unit, its gear and a rev needle; one button per axle switches it between powered
// and passive; operations for the anti-lock and four-wheel-drive switches and a restart.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game::drivetrain {

class CameraDefault;
class CarController;

class GUIController final : public engine::Component {
public:
    /// Makes one axle button (a button with a child text) under `parent`.
    using ButtonTemplate = std::function<engine::GameObject&(engine::GameObject& parent)>;

    engine::Handle<engine::Transform> vehicle;     ///< the vehicle shown: the camera's target
    engine::Handle<engine::Transform> oldVehicle;  ///< vehicle of the frame before
    engine::Handle<engine::GameObject> rpmNeedle;  ///< turned about its z axis
    engine::Handle<engine::Text> unitUI;
    engine::Handle<engine::Text> speedUI;
    engine::Handle<engine::Text> gearUI;
    engine::Handle<engine::Text> switchesUI;  ///< vehicle name, ABS and 4WD states; may be absent
    float maxRpm = 10000.0f;                  ///< rpm at the end of the needle's sweep
    float maxRpmAngle = 315.0f;               ///< degrees about z at maxRpm
    float zeroRpmAngle = 225.0f;              ///< degrees about z at 0 rpm
    bool isMetric = true;                     ///< "km/h", else "mph"
    int speed = 0;                            ///< speed shown
    int gear = 0;                             ///< gear index shown
    std::string gearText;                     ///< label of gear
    float rpm = 0.0f;                         ///< smoothed rpm driving the needle
    float targetRpm = 0.0f;                   ///< rpm read this frame
    ButtonTemplate transaxleButtonTemplate;
    engine::Handle<engine::GameObject> canvas;  ///< parent of the axle buttons
    std::vector<engine::Handle<engine::GameObject>> transaxleButtons;
    std::array<std::string, 22> gears = makeGearLabels();
    engine::Handle<CameraDefault> orbit;  ///< found on "Main Camera" when not set

    void Start() override;
    void Update() override;

    void InitButtons();
    void ToggleAxle(int nr);
    void ToggleAbs(bool ignored);
    void ToggleAwd(bool ignored);
    void SetMeter();
    /// `currentSpeed` in km/h: shown as it is with "km/h", or in miles per hour with "mph".
    void SetSpeed(float currentSpeed);
    void SetGear(int currentGear);
    void levelReset();
    void motorToggle() {}

    /// The shown vehicle's controller: on the camera's target or one of its parents.
    CarController* car() const;
    /// Needle angle, degrees about z, at `atRpm`.
    float needleAngle(float atRpm) const;
    static std::array<std::string, 22> makeGearLabels();

private:
    CameraDefault* camera();
    void label(int nr);
};

}  // namespace game::drivetrain
