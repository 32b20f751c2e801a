/*
 * Every option click follows one path: play the click sound, store the code, then set the ticks of
 * that group. Start replays the stored choices through the same handlers, so ticks, stored codes
 * and the engine's quality level agree from the first showing; sound is the exception and only has
 * its marks set. Values go out through store, which also reports them as events. The two OK
 * buttons save nothing, since each choice was saved when it was made.
 */
#include "flow/mode_selct_setting.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/game_object.h"
#include "engine/render/quality_settings.h"
#include "flow/menu_actions.h"
#include "rules/game_constants.h"

namespace game {

namespace {
void mark(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

void ModeSelctSetting::Describe(engine::TypeInfo& t) {
    t.op("ButtonsOptionClicked", &ModeSelctSetting::ButtonsOptionClicked)
        .op("SteeringOptionClicked", &ModeSelctSetting::SteeringOptionClicked)
        .op("TiltOptionClicked", &ModeSelctSetting::TiltOptionClicked)
        .op("Rainclick", &ModeSelctSetting::Rainclick)
        .op("Snowclick", &ModeSelctSetting::Snowclick)
        .op("Sunnyclick", &ModeSelctSetting::Sunnyclick)
        .op("Lowclick", &ModeSelctSetting::Lowclick)
        .op("Mediumclick", &ModeSelctSetting::Mediumclick)
        .op("Highclick", &ModeSelctSetting::Highclick)
        .op("dayclick", &ModeSelctSetting::dayclick)
        .op("nightclick", &ModeSelctSetting::nightclick)
        .op("soundOnclick", &ModeSelctSetting::soundOnclick)
        .op("soundoffclick", &ModeSelctSetting::soundoffclick)
        .op("MainOKbttn", &ModeSelctSetting::MainOKbttn)
        .op("Modekbttn", &ModeSelctSetting::Modekbttn);
}

// A negative index becomes 0 and an index equal to kLevels becomes kLevels - 1, so setLevel gets
// an index within the presets.
int ModeSelctSetting::presetFor(int qualityIndex) {
    return std::clamp(qualityIndex, 0, engine::QualitySettings::kLevels - 1);
}

// The event follows each write even when the value is unchanged, so the replay in Start emits
// five: two for the controls and one each for weather, graphics and day or night.
void ModeSelctSetting::store(std::string_view key, int value) {
    engine().store().setInt(key, value);
    engine().emit("settings", {{"key", key}, {"value", value}});
}

void ModeSelctSetting::Start() {
    // The panel's first showing in this scene: the stored choices through the buttons
    // themselves, which store them again in their codes.
    auto& s = engine().store();
    // With nothing stored the wheel is chosen; a value that is neither wheel nor buttons is
    // replayed as tilt and stored that way.
    const int scheme = s.getInt(keys::kControls, codes::kControlsWheel);
    if (scheme == codes::kControlsWheel)
        SteeringOptionClicked();
    else if (scheme == codes::kControlsButtons)
        ButtonsOptionClicked();
    else
        TiltOptionClicked();

    const int weather = s.getInt(keys::kWeather, 0);
    if (weather == codes::kWeatherSnow)
        Snowclick();
    else if (weather == codes::kWeatherRain)
        Rainclick();
    else
        Sunnyclick();

    const int graphics = s.getInt(keys::kGraphic, codes::kGraphicLow);
    if (graphics == codes::kGraphicMedium)
        Mediumclick();
    else if (graphics == codes::kGraphicLow)
        Lowclick();
    else
        Highclick();

    if (s.getInt(keys::kDayNight, codes::kDay) == codes::kDay)
        dayclick();
    else
        nightclick();

    // The marks show the player's sound preference, not the music switch (a level turns the
    // switch off while it plays); nothing is written.
    const bool on = s.getInt(keys::kSound2, codes::kSoundOn) == codes::kSoundOn;
    mark(soundON, on);
    mark(soundOFF, !on);
}

void ModeSelctSetting::controls(int scheme) {
    playButtonClick(scene());
    store(keys::kControls, scheme);
    // This key is derived from the scheme, so it is rewritten on each choice: tilt stores 1, and
    // going back to wheel or buttons stores 0.
    store(keys::kTiltEnabled, scheme == codes::kControlsTilt ? 1 : 0);
    mark(buttonschecked, scheme == codes::kControlsButtons);
    mark(steeringchecked, scheme == codes::kControlsWheel);
    mark(tiltchecked, scheme == codes::kControlsTilt);
}

void ModeSelctSetting::ButtonsOptionClicked() {
    controls(codes::kControlsButtons);
}
void ModeSelctSetting::SteeringOptionClicked() {
    controls(codes::kControlsWheel);
}
void ModeSelctSetting::TiltOptionClicked() {
    controls(codes::kControlsTilt);
}

void ModeSelctSetting::Rainclick() {
    playButtonClick(scene());
    store(keys::kWeather, codes::kWeatherRain);
    mark(chkrain, true);
    mark(chksunny, false);
}
void ModeSelctSetting::Snowclick() {
    playButtonClick(scene());
    store(keys::kWeather, codes::kWeatherSnow);
    // With no tick to set for snow, clearing both is what shows that neither rain nor sunny holds.
    mark(chkrain, false);
    mark(chksunny, false);
}
void ModeSelctSetting::Sunnyclick() {
    playButtonClick(scene());
    store(keys::kWeather, codes::kWeatherSunny);
    mark(chksunny, true);
    mark(chkrain, false);
}

// The code and the preset index are separate scales: the code is stored and picks the tick, while
// the index goes only to the engine.
void ModeSelctSetting::graphic(int code, int qualityIndex) {
    playButtonClick(scene());
    store(keys::kGraphic, code);
    engine().service<engine::QualitySettings>().setLevel(presetFor(qualityIndex));
    mark(chklow, code == codes::kGraphicLow);
    mark(chkMedium, code == codes::kGraphicMedium);
    mark(chkHigh, code == codes::kGraphicHigh);
}
void ModeSelctSetting::Lowclick() {
    graphic(codes::kGraphicLow, qualityLevelForGraphic(codes::kGraphicLow));
}
void ModeSelctSetting::Mediumclick() {
    graphic(codes::kGraphicMedium, qualityLevelForGraphic(codes::kGraphicMedium));
}
void ModeSelctSetting::Highclick() {
    graphic(codes::kGraphicHigh, qualityLevelForGraphic(codes::kGraphicHigh));
}

void ModeSelctSetting::dayclick() {
    playButtonClick(scene());
    store(keys::kDayNight, codes::kDay);
    mark(chkday, true);
    mark(chknight, false);
}
void ModeSelctSetting::nightclick() {
    playButtonClick(scene());
    store(keys::kDayNight, codes::kNight);
    mark(chknight, true);
    mark(chkday, false);
}

void ModeSelctSetting::sound(int code) {
    playButtonClick(scene());
    // Both keys change together, because a level may switch kSound off and the main menu's Start
    // sets it again from kSound2. With kSound alone written, the next menu start would undo the
    // choice.
    store(keys::kSound, code);
    store(keys::kSound2, code);
    mark(soundON, code == codes::kSoundOn);
    mark(soundOFF, code == codes::kSoundOff);
}
void ModeSelctSetting::soundOnclick() {
    sound(codes::kSoundOn);
}
void ModeSelctSetting::soundoffclick() {
    sound(codes::kSoundOff);
}

void ModeSelctSetting::MainOKbttn() {
    playButtonClick(scene());
    if (setting) setting->SetActive(false);
}

// Leads on to the garage; the mode was already stored when the main menu opened this page.
void ModeSelctSetting::Modekbttn() {
    playButtonClick(scene());
    showLoadingPicture(scene(), true);
    engine().scenes().LoadScene(scenes::kBusSelection);
}

}  // namespace game
