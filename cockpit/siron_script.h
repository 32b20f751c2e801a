#pragma once
// The siren's two cockpit buttons: the on button swaps itself for the off button and shows the
// siren (its lamps and its wail), the off button the reverse.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class VehicleStandardInput;

class SironScript final : public engine::Component {
public:
    engine::Handle<engine::GameObject> siren1;  ///< the siren-on button
    engine::Handle<engine::GameObject> siren2;  ///< the siren-off button
    engine::Handle<engine::GameObject> siren;   ///< lamps and sound
    /// When set, the siren is the "Siren" of the bus these controls drive.
    engine::Handle<VehicleStandardInput> controls;

    static void Describe(engine::TypeInfo& t);
    void Sirenbtn1();
    void Sirenbtn2();
    /// Whichever of the two buttons is showing.
    void toggle();

private:
    void findSiren();
};

}  // namespace game
