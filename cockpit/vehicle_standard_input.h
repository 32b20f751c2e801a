#pragma once
// The driver's controls: collects engine start, gear, pedal, steering and reset presses from
// the on-screen controls (and the keys and pad that press the same operations), and every
// physics step hands steer, throttle, service brake and handbrake to the driven bus. Also
// fills the brake meter "SliderBrake" while the brake is held at speed.

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "rules/drive_controls.h"

namespace engine {
class AudioSource;
class Slider;
class VehicleController;
}  // namespace engine

namespace game {

/// The bus being driven (`target`), its mirror, brake lights and the gear selected come from
/// DriveControls.
class VehicleStandardInput final : public DriveControls {
public:
    bool continuousForwardAndReverse = true;
    std::string steerAxis = "Horizontal";
    std::string throttleAndBrakeAxis = "Vertical";
    std::string handbrakeAxis = "Jump";
    /// In a level, the reset key acts only while the bus is being driven (under a dialog
    /// Return presses the dialog's button instead).
    bool gateOnLevel = false;
    engine::Handle<engine::AudioSource> StartEngineSound;
    engine::Handle<engine::GameObject> StartEngineButton;
    /// Read the named axes directly instead of the on-screen controls (a developer setting:
    /// the keyboard and pad normally press the on-screen controls' operations).
    bool editorAxes = false;

    // Run-time state.
    float MyRaceInput = 0;       ///< pedal demand, positive forward
    float MySteerInput = 0;      ///< -1 left .. 1 right
    float MyHandbrakeInput = 0;  ///< brake pedal, 0..1
    bool brake1 = false;         ///< the brake went down while the bus was moving
    engine::Handle<engine::Slider> brakeSlider;

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    void startEngine() override;
    void DriveButtonClicked() override;
    void ReverseButtonClicked() override;
    void SetRaceInput(float race) override;
    void SetRaceInputup(float race) override;
    void SetBrakeInput(float brake) override;
    void SetReverseInputup(float race) override;
    void SetSteerInput(float steer) override;
    /// The brake pedal, still down, pressed to another depth (a pad trigger): the demand
    /// follows; whether it went down at speed stays as it was when it went down.
    void holdBrakeAt(float brake);
    void ResetBTTnClicked();

    /// Brake meter value, 0..1 (the slider's value when there is one).
    float brakeMeter() const override;
    static void Describe(engine::TypeInfo& t);

private:
    void playOn(const char* objectName, bool play);
    void setImage(const char* objectName, bool on, bool withAnimator);
    bool m_doReset = false;
    const char* resetReason_ = "button";
    float meter_ = 0;  ///< used when the scene has no slider
};

}  // namespace game
