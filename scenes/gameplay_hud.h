#pragma once
// The in-level HUD: the driving controls under the player's thumbs (pedals bottom right,
// steering bottom left, gears and engine start above the pedals, reset and camera top right),
// the speedometer with the brake meter at the bottom centre, and the level, clock and cash
// labels along the top. Every control calls the drive-input or level-setup component by
// operation name, so the HUD knows nothing of their classes.

#include <vector>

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
    engine::Canvas* canvas = nullptr;  ///< "HUD", 1280x720 reference, match 0.5

    // Speedometer.
    engine::Image* speedDial = nullptr;
    engine::Text* speedText = nullptr;      ///< "SpeedText": the digits alone
    engine::Text* speedCaption = nullptr;   ///< the small caption under the digits
    engine::Slider* brakeSlider = nullptr;  ///< "SliderBrake": gauge 0..1, not interactable

    // Driving controls.
    engine::Button* startEngineButton = nullptr;  ///< "StartEngineButton"
    engine::Button* driveButton = nullptr;        ///< "DriveButton"
    engine::Button* reverseButton = nullptr;      ///< "ReverseButton"
    engine::Image* driveHighlight = nullptr;      ///< "Drive5": lit while drive is selected
    engine::Image* reverseHighlight = nullptr;    ///< "Reverse5": lit while reverse is selected
    engine::Image* reverseIndicator = nullptr;    ///< "lightBack", in the speedometer
    engine::Animator* reverseIndicatorBlink = nullptr;  ///< on "lightBack"
    engine::Image* acceleratorPedal = nullptr;          ///< "AcceleratorPedal"
    engine::Image* brakePedal = nullptr;                ///< "BrakePedal"
    engine::Image* steerLeft = nullptr;                 ///< "SteerLeft"
    engine::Image* steerRight = nullptr;                ///< "SteerRight"
    engine::Image* steeringWheel = nullptr;             ///< "SteeringWheel", turns about its centre
    engine::Button* resetButton = nullptr;              ///< "ResetButton"
    engine::Button* cameraButton = nullptr;             ///< "CameraButton"

    // Labels.
    engine::Text* levelText = nullptr;  ///< "LevelText"
    engine::Text* timeText = nullptr;   ///< "TimeText", "--:--" until the clock runs
    engine::Text* cashText = nullptr;   ///< "XPText"

    // Sounds the drive controls find by name.
    engine::AudioSource* buttonClick = nullptr;    ///< "buttonclick"
    engine::AudioSource* reverseBeeper = nullptr;  ///< "BackSound", loops

    /// The strip along the top, over the whole width, that the driving cameras keep the bus
    /// out of: the labels and buttons of the top row, the parking gauge beside the clock, room
    /// under the clock, and the messages (reward, warnings, the key hint) under that.
    engine::RectTransform* messageBand = nullptr;

    /// "KeyHint": the desktop's keys for engine, driving, doors, reset, camera and pause, in
    /// the message slot; hidden until the key hint shows it.
    engine::GameObject* keyHint = nullptr;

    /// Space kept free for the lamp, indicator, horn and siren buttons: an empty row above
    /// the steering controls, laid out like the rest of the HUD.
    engine::RectTransform* cockpitButtons = nullptr;

    /// The controls the level controller shows and hides: left steer, right steer, steering
    /// wheel, then the accelerator, brake, D, R, reset, camera and the engine-start group
    /// (the group holds "StartEngineButton", so showing the controls again after a pause
    /// does not bring back a start button the engine start has hidden).
    std::vector<engine::GameObject*> gameButtons;
};

/// Builds the HUD canvas in `scene`. `controls` receives the pedal, steering, gear, engine
/// and reset operations; `manager` the camera button's "cameraClicked". Registers the
/// synthesised clips with the engine's resources if nobody has yet.
GameplayHud buildGameplayHud(engine::Scene& scene, engine::Component& controls,
                             engine::Component& manager);

}  // namespace game
