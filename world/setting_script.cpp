/*
 * Applies the player's stored choices to the level and stores new ones when a button is pressed.
 * Start reads the store and calls the same handlers the buttons use, so each choice has one code
 * path for both. The handlers share the two lighting groups, the skybox and the store, and the
 * last one to run wins. Time of day therefore has to be applied before weather, which reads it
 * back and overrides part of it.
 */
#include "world/setting_script.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scheduler.h"
#include "engine/render/render_world.h"
#include "rules/game_constants.h"

namespace game {

void SettingScript::Describe(engine::TypeInfo& t) {
    t.op("ButtonsOptionClicked", &SettingScript::ButtonsOptionClicked)
        .op("SteeringOptionClicked", &SettingScript::SteeringOptionClicked)
        .op("TiltOptionClicked", &SettingScript::TiltOptionClicked)
        .op("dayclick", &SettingScript::dayclick)
        .op("nightclick", &SettingScript::nightclick)
        .op("Rainclick", &SettingScript::Rainclick)
        .op("Snowclick", &SettingScript::Snowclick)
        .op("Sunnyclick", &SettingScript::Sunnyclick)
        .op("thunder", &SettingScript::thunder)
        .op("DoorOpenClick", &SettingScript::DoorOpenClick)
        .op("colorChange", &SettingScript::colorChange);
}

// Stays silent when the object, its audio source or an active state is lacking, so a scene may
// leave any of these sounds out.
void SettingScript::play(const char* objectName) {
    if (engine::GameObject* g = scene().Find(objectName))
        if (auto* s = g->GetComponent<engine::AudioSource>(); s && s->isActiveAndEnabled())
            s->Play();
}

// A material that fails to load leaves the current skybox in place.
void SettingScript::setSkybox(const char* name) {
    auto& world = scene().service<engine::RenderWorld>();
    if (auto sky = engine().resources().load<engine::Material>(name)) world.settings.skybox = sky;
}

void SettingScript::store(std::string_view key, int value) {
    engine().store().setInt(key, value);
}

namespace {

void activate(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

void activateAll(const std::vector<engine::GameObject*>& list, bool on) {
    for (engine::GameObject* g : list) activate(g, on);
}

}  // namespace

void SettingScript::Start() {
    colorChange();
    // With nothing stored, the wheel is chosen. Going through the handlers also writes the choice
    // back and plays the button click as the level starts.
    engine::ProgressStore& st = engine().store();
    const int controls = st.getInt(keys::kControls, codes::kControlsWheel);
    if (controls == codes::kControlsWheel)
        SteeringOptionClicked();
    else if (controls == codes::kControlsButtons)
        ButtonsOptionClicked();
    else
        TiltOptionClicked();

    // Must come before the weather. On a rainy day dayclick first turns the day lights on and the
    // other group off, then Rainclick reverses both and picks the "cloud" sky from the day value
    // just stored.
    const int daynight = st.getInt(keys::kDayNight, codes::kDay);
    const int sound2 = st.getInt(keys::kSound2, codes::kSoundOn);
    if (daynight == codes::kDay) {
        dayclick();
    } else {
        if (sound2 == codes::kSoundOn) play("Night");
        nightclick();
    }

    const int weather = st.getInt(keys::kWeather, 0);
    if (weather == codes::kWeatherSnow) {
        Snowclick();
    } else if (weather == codes::kWeatherRain) {
        if (sound2 == codes::kSoundOn) {
            play("Rain");
            // Thunder is scheduled only when the level starts in rain with its sounds on; pressing
            // the rain button later does not start it.
            Invoke("thunder", kFirstThunderS);
        }
        Rainclick();
    } else {
        // Any value other than snow or rain ends here and is stored as sunny.
        Sunnyclick();
    }
}

void SettingScript::ButtonsOptionClicked() {
    play("buttonclick");
    store(keys::kControls, codes::kControlsButtons);
    store(keys::kTiltEnabled, 0);
}

void SettingScript::SteeringOptionClicked() {
    play("buttonclick");
    store(keys::kControls, codes::kControlsWheel);
    store(keys::kTiltEnabled, 0);
}

void SettingScript::TiltOptionClicked() {
    play("buttonclick");
    store(keys::kControls, codes::kControlsTilt);
    // The tilt flag is kept in step with the scheme: this handler sets it and the other two clear
    // it.
    store(keys::kTiltEnabled, 1);
}

void SettingScript::dayclick() {
    store(keys::kDayNight, codes::kDay);
    setSkybox("day");
    activate(Lights, true);
    activate(spotliht, false);
    // This is the switch Music reads every frame, so applying a time of day silences the menu
    // tune. The level's own sounds go by the separate kSound2.
    store(keys::kSound, codes::kSoundOff);
}

void SettingScript::nightclick() {
    store(keys::kDayNight, codes::kNight);
    setSkybox("night");
    activate(Lights, false);
    scene().service<engine::RenderWorld>().settings.ambientLight = kGray;
    activate(spotliht, true);
    store(keys::kSound, codes::kSoundOff);
}

void SettingScript::Rainclick() {
    store(keys::kWeather, codes::kWeatherRain);
    const int daynight = engine().store().getInt(keys::kDayNight, 0);
    // Night keeps its own sky in bad weather; only by day does the overcast one replace it.
    setSkybox(daynight == codes::kNight ? "night" : "cloud");
    activate(Lights, false);
    activate(spotliht, true);
    store(keys::kSound, codes::kSoundOff);
    activateAll(rain, true);
    activateAll(snow, false);
}

void SettingScript::Snowclick() {
    store(keys::kWeather, codes::kWeatherSnow);
    activate(Lights, false);
    activate(spotliht, true);
    const int daynight = engine().store().getInt(keys::kDayNight, 0);
    setSkybox(daynight == codes::kNight ? "night" : "cloud");
    activateAll(snow, true);
}

// Removes the weather effects only. Skybox and lighting groups stay as they are, which at level
// start means as dayclick or nightclick has just set them.
void SettingScript::Sunnyclick() {
    store(keys::kWeather, codes::kWeatherSunny);
    activateAll(rain, false);
    activateAll(snow, false);
}

// Each clap schedules the next. From level start they come at 20 s, 60 s, 100 s and so on.
void SettingScript::thunder() {
    play("Thunder");
    Invoke("thunder", kThunderPeriodS);
}

void SettingScript::DoorOpenClick() {
    // The hook may be unset, in which case the button does nothing.
    if (openParkedStopDoors) openParkedStopDoors();
}

void SettingScript::colorChange() {
    // The last step starts a fresh run, so the arrows turn yellow at 1, 3, 5 s and green at 2, 4,
    // 6 s. Each run begins with a wait, so the call returns instead of recursing without end.
    StartSequence(engine::Sequence()
                      .wait(1.0f)
                      .then([this] {
                          if (ArrowMateria) ArrowMateria->setColor(kYellow);
                      })
                      .wait(1.0f)
                      .then([this] {
                          if (ArrowMateria) ArrowMateria->setColor(kGreen);
                          colorChange();
                      }));
}

}  // namespace game
