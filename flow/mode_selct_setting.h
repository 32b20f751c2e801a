#pragma once
// The settings panel of the menus: controls, weather, graphics quality, day or night and sound.
// A choice is saved the moment it is made and marked with a tick; a new graphics quality is
// applied on the spot too. Each time the panel first appears in a scene it applies the saved
// values again, so a saved value that is not one of the codes ends up as its group's last
// choice. Saves "Controls" with "tiltEnabled", "weather", "graphic", "daynight", and "sound"
// with "sound2".

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class ModeSelctSetting final : public engine::Component {
public:
    engine::Handle<engine::GameObject> buttonschecked;
    engine::Handle<engine::GameObject> steeringchecked;
    engine::Handle<engine::GameObject> tiltchecked;
    engine::Handle<engine::GameObject> chkrain;
    engine::Handle<engine::GameObject> chksunny;  ///< snow has no mark of its own
    engine::Handle<engine::GameObject> chklow;
    engine::Handle<engine::GameObject> chkMedium;
    engine::Handle<engine::GameObject> chkHigh;
    engine::Handle<engine::GameObject> chkday;
    engine::Handle<engine::GameObject> chknight;
    engine::Handle<engine::GameObject> soundON;
    engine::Handle<engine::GameObject> soundOFF;
    engine::Handle<engine::GameObject> setting;  ///< hidden by the plain OK

    static void Describe(engine::TypeInfo& t);
    void Start() override;

    void ButtonsOptionClicked();
    void SteeringOptionClicked();
    void TiltOptionClicked();
    void Rainclick();
    void Snowclick();
    void Sunnyclick();
    void Lowclick();
    void Mediumclick();
    void Highclick();
    void dayclick();
    void nightclick();
    void soundOnclick();
    void soundoffclick();
    void MainOKbttn();
    void Modekbttn();

    /// Engine quality preset for a graphics choice; an index past the last preset is the last.
    static int presetFor(int qualityIndex);

private:
    void store(std::string_view key, int value);
    void controls(int scheme);
    void graphic(int code, int qualityIndex);
    void sound(int code);
};

}  // namespace game
