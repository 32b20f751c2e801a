#pragma once
// The in-level HUD: the driving controls under the player's thumbs (pedals bottom right,
// steering bottom left, gears and engine start above the pedals, reset and camera top right),
// the speedometer with the brake meter at the bottom centre, and the level, clock and cash
// labels along the top. Every control calls the drive-input or level-setup component by
// operation name, so the HUD knows nothing of their classes.

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene.h"

namespace engine {
class Animator;
class AudioSource;
class Button;
class Canvas;
class Component;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace game {

struct GameplayHud {
    engine::Handle<engine::Canvas> canvas;  ///< "HUD", 1280x720 reference, match 0.5

    // Speedometer.
    engine::Handle<engine::Image> speedDial;
    engine::Handle<engine::Text> speedText;      ///< "SpeedText": the digits alone
    engine::Handle<engine::Text> speedCaption;   ///< the small caption under the digits
    engine::Handle<engine::Slider> brakeSlider;  ///< "SliderBrake": gauge 0..1, not interactable

    // Driving controls.
    engine::Handle<engine::Button> startEngineButton;  ///< "StartEngineButton"
    engine::Handle<engine::Button> driveButton;        ///< "DriveButton"
    engine::Handle<engine::Button> reverseButton;      ///< "ReverseButton"
    engine::Handle<engine::Image> driveHighlight;      ///< "Drive5": lit while drive is selected
    engine::Handle<engine::Image> reverseHighlight;  ///< "Reverse5": lit while reverse is selected
    engine::Handle<engine::Image> reverseIndicator;  ///< "lightBack", in the speedometer
    engine::Handle<engine::Animator> reverseIndicatorBlink;  ///< on "lightBack"
    engine::Handle<engine::Image> acceleratorPedal;          ///< "AcceleratorPedal"
    engine::Handle<engine::Image> brakePedal;                ///< "BrakePedal"
    engine::Handle<engine::Image> steerLeft;                 ///< "SteerLeft"
    engine::Handle<engine::Image> steerRight;                ///< "SteerRight"
    engine::Handle<engine::Image> steeringWheel;  ///< "SteeringWheel", turns about its centre
    engine::Handle<engine::Button> resetButton;   ///< "ResetButton"
    engine::Handle<engine::Button> cameraButton;  ///< "CameraButton"

    // Labels.
    engine::Handle<engine::Text> levelText;  ///< "LevelText"
    engine::Handle<engine::Text> timeText;   ///< "TimeText", "--:--" until the clock runs
    engine::Handle<engine::Text> cashText;   ///< "XPText"

    // Sounds the drive controls find by name.
    engine::Handle<engine::AudioSource> buttonClick;    ///< "buttonclick"
    engine::Handle<engine::AudioSource> reverseBeeper;  ///< "BackSound", loops

    /// The strip along the top, over the whole width, that the driving cameras keep the bus
    /// out of: the labels and buttons of the top row, the parking gauge beside the clock, room
    /// under the clock, and the messages (reward, warnings, the key hint) under that.
    engine::Handle<engine::RectTransform> messageBand;

    /// "KeyHint": the desktop's keys for engine, driving, doors, reset, camera and pause, in
    /// the message slot; hidden until the key hint shows it.
    engine::Handle<engine::GameObject> keyHint;

    /// Space kept free for the lamp, indicator, horn and siren buttons: an empty row above
    /// the steering controls, laid out like the rest of the HUD.
    engine::Handle<engine::RectTransform> cockpitButtons;

    /// The controls the level controller shows and hides: left steer, right steer, steering
    /// wheel, then the accelerator, brake, D, R, reset, camera and the engine-start group
    /// (the group holds "StartEngineButton", so showing the controls again after a pause
    /// does not bring back a start button the engine start has hidden).
    std::vector<engine::Handle<engine::GameObject>> gameButtons;
};

/// Builds the HUD canvas in `scene`. `controls` receives the pedal, steering, gear, engine
/// and reset operations; `manager` the camera button's "cameraClicked". Registers the
/// synthesised clips with the engine's resources if nobody has yet.
GameplayHud buildGameplayHud(engine::Scene& scene, engine::Component& controls,
                             engine::Component& manager);

}  // namespace game
