#pragma once
// The cockpit buttons of a level: headlights, left and right indicators, hazard lights and the
// horn. The lamps "Left-Ind", "right-ind" and "Headlight" are found under the bus that has the
// controls once the level setup has placed it; a button whose lamp is missing does nothing.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class VehicleStandardInput;

class BusComponentsScript final : public engine::Component {
public:
    int leftIndicatorState = 1;       ///< 1 left indicator off, 2 on
    int rightIndicatorState = 1;      ///< 1 right indicator off, 2 on
    int emergencyindicatorstate = 1;  ///< 1 hazard lights off, 2 on
    int headlightstate = 1;           ///< 1 headlights off, 2 on

    engine::Handle<engine::GameObject> LeftIndicator;   ///< "Left-Ind"
    engine::Handle<engine::GameObject> rightIndicator;  ///< "right-ind"
    engine::Handle<engine::GameObject> headlights;      ///< "Headlight"
    engine::Handle<engine::AudioSource> horn;           ///< loops while switched on
    engine::Handle<engine::AudioSource> indicator;      ///< ticking, loops while switched on
    engine::Handle<engine::Image> headlightonoff;       ///< the headlight button's picture

    /// The drive controls: the bus they drive carries the lamps (and its own horn and ticking
    /// sound, "Horn" and "IndicatorSound", which take over from the fields above).
    engine::Handle<VehicleStandardInput> controls;

    void Start() override;
    static void Describe(engine::TypeInfo& t);

    void headlightclicked();
    void HornbtnClickeddown();
    void HornbtnClickedup();
    void leftIndicatorclicked();
    void rightIndicatorclicked();
    void emergencyindicatorclicked();
    void indicatorsoff();

private:
    /// Looks the lamps up again when the controls have moved to another bus.
    void findLamps();
    void click();
    void ticking(bool on);
    engine::Handle<engine::GameObject> bus_;
};

}  // namespace game
