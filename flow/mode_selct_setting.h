#pragma once
// The settings panel of the menus: controls, weather, graphics quality, day or night and sound.
// A choice is saved the moment it is made and marked with a tick; a new graphics quality is
// applied on the spot too. Each time the panel first appears in a scene it applies the saved
// values again, so a saved value that is not one of the codes ends up as its group's last
// choice. Saves "Controls" with "tiltEnabled", "weather", "graphic", "daynight", and "sound"
// with "sound2".

#include <string_view>

#include "engine/core/component.h"

namespace game {

class ModeSelctSetting final : public engine::Component {
public:
    engine::GameObject* buttonschecked = nullptr;
    engine::GameObject* steeringchecked = nullptr;
    engine::GameObject* tiltchecked = nullptr;
    engine::GameObject* chkrain = nullptr;
    engine::GameObject* chksunny = nullptr;  ///< snow has no mark of its own
    engine::GameObject* chklow = nullptr;
    engine::GameObject* chkMedium = nullptr;
    engine::GameObject* chkHigh = nullptr;
    engine::GameObject* chkday = nullptr;
    engine::GameObject* chknight = nullptr;
    engine::GameObject* soundON = nullptr;
    engine::GameObject* soundOFF = nullptr;
    engine::GameObject* setting = nullptr;  ///< hidden by the plain OK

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
