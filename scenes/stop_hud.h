#pragma once
// The HUD pieces of the stops and the penalties: the parking gauge under the clock, the door
// button above the brake (under the right thumb, the only control that matters while the bus
// is parked), the reward message, the crash warning box, the five mood faces under the cash
// counter, and the crash and hard-brake cues. Everything hangs off a screen edge so phone,
// 16:9 and 4:3 windows keep it clear of the driving controls.

#include <vector>

#include "engine/core/handle.h"

namespace engine {
class AudioSource;
class Button;
class Canvas;
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace game {

struct StopHud {
    /// "ParkingGauge": radial fill 0..1; its object is shown while the bus is in a stop area.
    engine::Handle<engine::Image> parkingGauge;
    /// "OpenGateButton": shown while the bus is parked at a stop; opens the doors.
    engine::Handle<engine::Button> doorButton;
    engine::Handle<engine::GameObject> plusPoint;  ///< "PlusPoint": the reward message panel
    engine::Handle<engine::Text> plusPointText;    ///< "PlusPointText"
    engine::Handle<engine::GameObject> crashBox;   ///< "CrashBox": the warning box
    engine::Handle<engine::Text> crashText;        ///< "CrashText"
    /// "Smily0".."Smily4": worried (0) .. angry (3), and happy (4), shown one at a time.
    std::vector<engine::Handle<engine::GameObject>> smilys;
    engine::Handle<engine::AudioSource> crashSound;  ///< "crash"
    engine::Handle<engine::AudioSource> brakeCue;    ///< "BrakeCue": a tyre squeal
};

/// Builds the pieces on `canvas`: the gauge, the door button, the message and the warning box
/// start hidden; the happy face is the one shown.
StopHud buildStopHud(engine::Scene& scene, engine::Canvas& canvas);

}  // namespace game
