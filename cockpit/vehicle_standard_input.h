#pragma once
// The driver's controls: collects engine start, gear, pedal, steering and reset presses from
// the on-screen controls (and the keys and pad that press the same operations), and every
// physics step hands steer, throttle, service brake and handbrake to the driven bus. Also
// fills the brake meter "SliderBrake" while the brake is held at speed.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class AudioSource;
class Slider;
class VehicleController;
}  // namespace engine

namespace game {

class VehicleStandardInput final : public engine::Component {
public:
    engine::VehicleController* target = nullptr;  ///< the bus being driven
    engine::GameObject* mirror = nullptr;         ///< shown while reverse is selected
    bool continuousForwardAndReverse = true;
    std::string steerAxis = "Horizontal";
    std::string throttleAndBrakeAxis = "Vertical";
    std::string handbrakeAxis = "Jump";
    /// In a level, the reset key acts only while the bus is being driven (under a dialog
    /// Return presses the dialog's button instead).
    bool gateOnLevel = false;
    std::vector<engine::GameObject*> brakelight;
    engine::AudioSource* StartEngineSound = nullptr;
    engine::GameObject* StartEngineButton = nullptr;
    /// Read the named axes directly instead of the on-screen controls (a developer setting:
    /// the keyboard and pad normally press the on-screen controls' operations).
    bool editorAxes = false;

    // Run-time state.
    float MyRaceInput = 0;       ///< pedal demand, positive forward
    float MySteerInput = 0;      ///< -1 left .. 1 right
    float MyHandbrakeInput = 0;  ///< brake pedal, 0..1
    bool brake1 = false;         ///< the brake went down while the bus was moving
    bool isdriving = true;       ///< drive (true) or reverse (false) selected
    engine::Slider* brakeSlider = nullptr;

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    void startEngine();
    void DriveButtonClicked();
    void ReverseButtonClicked();
    void SetRaceInput(float race);
    void SetRaceInputup(float race);
    void SetBrakeInput(float brake);
    void SetReverseInputup(float race);
    void SetSteerInput(float steer);
    /// The brake pedal, still down, pressed to another depth (a pad trigger): the demand
    /// follows; whether it went down at speed stays as it was when it went down.
    void holdBrakeAt(float brake);
    void ResetBTTnClicked();

    /// Brake meter value, 0..1 (the slider's value when there is one).
    float brakeMeter() const;
    static void Describe(engine::TypeInfo& t);

private:
    void playOn(const char* objectName, bool play);
    void setImage(const char* objectName, bool on, bool withAnimator);
    bool m_doReset = false;
    const char* resetReason_ = "button";
    float meter_ = 0;  ///< used when the scene has no slider
};

}  // namespace game
