#pragma once
// The cockpit row of the Gameplay HUD: headlights, left indicator, hazard lights, right
// indicator, horn and siren, with their keyboard and gamepad keys. The lamps they switch are
// the ones on the bus that has the controls.

#include "engine/core/scene.h"

namespace engine {
class Button;
class Component;
class Image;
}  // namespace engine

namespace game {

class BusComponentsScript;
class SironScript;
struct GameplayHud;

struct CockpitButtons {
    BusComponentsScript* lights = nullptr;  ///< on "BusComponents"
    SironScript* siren = nullptr;           ///< on "SirenButtons"
    engine::Button* headlight = nullptr;    ///< "HeadlightButton"
    engine::Image* headlightPicture = nullptr;
    engine::Button* leftIndicator = nullptr;   ///< "LeftIndicatorButton"
    engine::Button* hazard = nullptr;          ///< "HazardButton"
    engine::Button* rightIndicator = nullptr;  ///< "RightIndicatorButton"
    engine::Image* horn = nullptr;             ///< "HornButton", held
    engine::Button* sirenOn = nullptr;         ///< "SirenOnButton"
    engine::Button* sirenOff = nullptr;        ///< "SirenOffButton", hidden until the siren is on
};

/// Adds the sprites "light-on" and "light-of" to the built-in resources (once).
void addHeadlightSprites(engine::Scene& scene);

/// Fills the HUD's cockpit row. `controls` is the drive-input component (the buttons switch
/// the lamps of the bus it drives).
CockpitButtons buildCockpitButtons(engine::Scene& scene, GameplayHud& hud,
                                   engine::Component& controls);

}  // namespace game
