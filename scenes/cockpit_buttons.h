#pragma once
// The cockpit row of the Gameplay HUD: headlights, left indicator, hazard lights, right
// indicator, horn and siren, with their keyboard and gamepad keys. The lamps they switch are
// the ones on the bus that has the controls.

#include "engine/core/handle.h"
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
    engine::Handle<BusComponentsScript> lights;  ///< on "BusComponents"
    engine::Handle<SironScript> siren;           ///< on "SirenButtons"
    engine::Handle<engine::Button> headlight;    ///< "HeadlightButton"
    engine::Handle<engine::Image> headlightPicture;
    engine::Handle<engine::Button> leftIndicator;   ///< "LeftIndicatorButton"
    engine::Handle<engine::Button> hazard;          ///< "HazardButton"
    engine::Handle<engine::Button> rightIndicator;  ///< "RightIndicatorButton"
    engine::Handle<engine::Image> horn;             ///< "HornButton", held
    engine::Handle<engine::Button> sirenOn;         ///< "SirenOnButton"
    engine::Handle<engine::Button> sirenOff;  ///< "SirenOffButton", hidden until the siren is on
};

/// Adds the sprites "light-on" and "light-of" to the built-in resources (once).
void addHeadlightSprites(engine::Scene& scene);

/// Fills the HUD's cockpit row. `controls` is the drive-input component (the buttons switch
/// the lamps of the bus it drives).
CockpitButtons buildCockpitButtons(engine::Scene& scene, GameplayHud& hud,
                                   engine::Component& controls);

}  // namespace game
