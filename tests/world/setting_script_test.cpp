// The level's environment applying the stored settings: skies, lighting groups, ambient light,
// rain and snow objects and sounds for every weather and time of day; the in-level buttons;
// the thunder schedule; the blinking arrows; the snow camera's passes.

#include "world/setting_script.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/skyboxes.h"
#include "rules/game_constants.h"
#include "tests/support/headless_engine.h"
#include "world/snow.h"

using engine::GameObject;
using game::SettingScript;
namespace keys = game::keys;

namespace {

// Checks how the stored settings turn into skies, lights, weather objects and sounds by running
// the real component in a headless scene. SetUp makes the objects and audio sources the script
// works on, a test writes its settings to the store, and start() then adds the component and runs
// one frame. That order matters: a value stored after start() misses the level-start pass these
// tests look at. Later changes go through s.call() with a handler's name, or through step() and
// advance() for anything timed.
class Environment : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Level", [](engine::Scene&) {});
        engine::addSkyboxResources(eng().resources());
        engine::registerSynthClips(eng().resources());
        for (const char* name : {"buttonclick", "Night", "Rain", "Thunder"}) {
            GameObject& g = scene().CreateGameObject(name);
            auto& s = g.AddComponent<engine::AudioSource>();
            // Keeps the source silent until something starts it, so playing() reports what the
            // script did.
            s.playOnAwake = false;
            // All four sources share one clip, so the tests tell the sounds apart by object name
            // alone.
            s.clip = eng().resources().load<engine::AudioClip>(engine::synth::kThunder);
            sounds[name] = &s;
        }
        lights = &scene().CreateGameObject("Lights");
        spot = &scene().CreateGameObject("spotliht");
        rain1 = &scene().CreateGameObject("Rain1");
        rain2 = &scene().CreateGameObject("Rain2");
        rain2->SetActive(false);  // as authored: one of the two off
        snowFall = &scene().CreateGameObject("SnowFall");
        arrows = engine::Material::make("arrow", {0.2f, 0.3f, 0.4f, 1});
    }
    /// Builds the environment component; its first frame applies the settings.
    SettingScript& start() {
        GameObject& g = scene().CreateGameObject("Environment");
        auto& s = g.AddComponent<SettingScript>();
        // The references are filled in before step(), so they are in place when the first frame
        // runs.
        s.Lights = lights;
        s.spotliht = spot;
        s.rain = {rain1, rain2};
        s.snow = {snowFall};
        s.ArrowMateria = arrows;
        step();
        return s;
    }
    engine::RenderSettings& render() { return scene().service<engine::RenderWorld>().settings; }
    // Dereferences the skybox, so call it only once a skybox has been set, as it is after start().
    engine::Material::Sky sky() { return render().skybox->sky; }
    bool playing(const char* name) { return sounds[name]->isPlaying(); }
    // The fallback of -99 matches no expected value, so a key the script failed to write fails the
    // check.
    int stored(std::string_view key) { return store().getInt(key, -99); }

    std::map<std::string, engine::AudioSource*> sounds;
    GameObject *lights, *spot, *rain1, *rain2, *snowFall;
    engine::MaterialPtr arrows;
};

TEST_F(Environment, EachTimeOfDayAndWeatherAtLevelStart) {
    using Sky = engine::Material::Sky;
    // The spot object has no column because it is expected to be the opposite of lights. The rain
    // column is not read for weather 2, where the two rain objects differ from each other.
    struct Case {
        int daynight, weather;
        Sky sky;
        bool lights, gray, rain, night, rainSound;
    };
    // Rain objects: both on with rain, both off when sunny, as authored (only the first on)
    // with snow.
    const Case cases[] = {
        {1, 3, Sky::Day, true, false, false, false, false},
        {1, 1, Sky::Overcast, false, false, true, false, true},
        {1, 2, Sky::Overcast, false, false, false, false, false},
        {2, 3, Sky::Night, false, true, false, true, false},
        {2, 1, Sky::Night, false, true, true, true, true},
        {2, 2, Sky::Night, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "daynight " << c.daynight << ", weather " << c.weather);
        // Google Test runs SetUp once per test, not per row, so each row rebuilds the scene by
        // hand. This also refills the fixture's object pointers, which belong to the previous
        // scene until then.
        TearDown();
        SetUp();
        store().setInt(keys::kDayNight, c.daynight);
        store().setInt(keys::kWeather, c.weather);
        // Taken before start(), so the day rows prove the ambient light is left untouched,
        // whatever its default is.
        const engine::Vec4 ambientBefore = render().ambientLight;
        SettingScript& s = start();
        EXPECT_EQ(sky(), c.sky);
        EXPECT_EQ(lights->activeSelf(), c.lights);
        EXPECT_EQ(spot->activeSelf(), !c.lights);
        EXPECT_EQ(render().ambientLight, c.gray ? SettingScript::kGray : ambientBefore);
        if (c.weather == 2) {
            EXPECT_TRUE(rain1->activeSelf());
            EXPECT_FALSE(rain2->activeSelf());
            EXPECT_TRUE(snowFall->activeSelf());
        } else {
            EXPECT_EQ(rain1->activeSelf(), c.rain);
            EXPECT_EQ(rain2->activeSelf(), c.rain);
            EXPECT_FALSE(snowFall->activeSelf());
        }
        EXPECT_EQ(playing("Night"), c.night);
        EXPECT_EQ(playing("Rain"), c.rainSound);
        // The thunder schedule goes with the rain sound: rows with weather 1 have both, the others
        // neither.
        EXPECT_EQ(s.IsInvoking("thunder"), c.rainSound);
        EXPECT_EQ(stored(keys::kSound), 2) << "the menu music stays silent in the level";
    }
}

TEST_F(Environment, StoredControlSchemesAreNormalised) {
    struct Case {
        int stored;  // -1: never stored
        int controls, tilt;
    };
    // Only 1 and 2 survive as stored. Anything else present becomes 3 with tilt on, so 0 and 7
    // both end as 3 and 1, while a missing key becomes 2 with tilt off.
    const Case cases[] = {{-1, 2, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 1}, {0, 3, 1}, {7, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TearDown();
        SetUp();
        // Zero is written like any other value, which keeps "stored as 0" distinct from "never
        // stored".
        if (c.stored >= 0) store().setInt(keys::kControls, c.stored);
        start();
        EXPECT_EQ(stored(keys::kControls), c.controls);
        EXPECT_EQ(stored(keys::kTiltEnabled), c.tilt);
        EXPECT_TRUE(playing("buttonclick")) << "the option's click plays once at level start";
    }
}

TEST_F(Environment, FreshInstallStartsByDaySunny) {
    start();
    // Nothing was stored beforehand, so these values show that the script writes its defaults back
    // as well as using them.
    EXPECT_EQ(stored(keys::kWeather), 3);
    EXPECT_EQ(stored(keys::kDayNight), 1);
    EXPECT_EQ(sky(), engine::Material::Sky::Day);
    EXPECT_TRUE(lights->activeSelf());
}

TEST_F(Environment, ThunderClapsAtTwentySecondsThenEveryForty) {
    store().setInt(keys::kWeather, 1);
    start();
    std::vector<double> claps;
    bool was = false;
    // At 60 steps a second this is 6300 steps, or 105 s: past the clap at 100 s and short of the
    // next one, due at 140 s.
    for (int i = 0; i < 60 * 105; ++i) {
        step();
        const bool now = playing("Thunder");
        // Counts only the change from silent to playing, so a clap lasting several frames is
        // recorded once.
        if (now && !was) claps.push_back(eng().time().time);
        was = now;
        // Silences the clap so that the next step reads as quiet and the following clap shows up
        // as a new start.
        if (now) sounds["Thunder"]->Stop();
    }
    ASSERT_EQ(claps.size(), 3u);
    EXPECT_NEAR(claps[0], 20.0, 0.05);
    EXPECT_NEAR(claps[1], 60.0, 0.05);
    EXPECT_NEAR(claps[2], 100.0, 0.05);
}

TEST_F(Environment, WithSoundOffNothingPlaysAndThunderNeverComes) {
    store().setInt(keys::kSound2, 2);
    store().setInt(keys::kDayNight, 2);
    store().setInt(keys::kWeather, 1);
    SettingScript& s = start();
    EXPECT_EQ(sky(), engine::Material::Sky::Night) << "the same sights as with sound on";
    EXPECT_TRUE(rain1->activeSelf());
    EXPECT_FALSE(playing("Night"));
    EXPECT_FALSE(playing("Rain"));
    store().setInt(keys::kSound2, 1);  // switched on later: still no thunder in this level
    s.call("Rainclick");
    // Runs past the 20 s mark at which the first clap would come if the schedule had been set up.
    advance(25.0);
    EXPECT_FALSE(playing("Thunder"));
    EXPECT_FALSE(s.IsInvoking("thunder"));
}

TEST_F(Environment, InLevelWeatherAndTimeButtons) {
    // The steps below build on each other, each click starting from the state the last one left,
    // so their order cannot be changed freely.
    SettingScript& s = start();  // day, sunny
    // Rain by day: overcast sky, day group off.
    s.call("Rainclick");
    EXPECT_EQ(sky(), engine::Material::Sky::Overcast);
    EXPECT_FALSE(lights->activeSelf());
    EXPECT_TRUE(spot->activeSelf());
    EXPECT_TRUE(rain1->activeSelf() && rain2->activeSelf());
    // Snow after rain leaves the rain on and brings the snow.
    s.call("Snowclick");
    // This differs from starting a level with snow, where the second rain object stays off: the
    // click leaves both as the rain click set them.
    EXPECT_TRUE(rain1->activeSelf() && rain2->activeSelf());
    EXPECT_TRUE(snowFall->activeSelf());
    EXPECT_EQ(stored(keys::kWeather), 2);
    // Rain switches the snow off again; sun switches off both, keeps sky and lighting.
    s.call("Rainclick");
    EXPECT_FALSE(snowFall->activeSelf());
    // Brings the snow back while the rain is still on, so the sunny click has both to switch off.
    s.call("Snowclick");
    s.call("Sunnyclick");
    EXPECT_FALSE(snowFall->activeSelf());
    EXPECT_FALSE(rain1->activeSelf() || rain2->activeSelf());
    EXPECT_EQ(sky(), engine::Material::Sky::Overcast);
    EXPECT_FALSE(lights->activeSelf());
    EXPECT_EQ(stored(keys::kWeather), 3);
    // Night then day: the gray ambient light stays.
    s.call("nightclick");
    EXPECT_EQ(render().ambientLight, SettingScript::kGray);
    s.call("dayclick");
    EXPECT_EQ(sky(), engine::Material::Sky::Day);
    EXPECT_TRUE(lights->activeSelf());
    // A level started by day keeps its own ambient light, so the gray here is left over from the
    // night click.
    EXPECT_EQ(render().ambientLight, SettingScript::kGray);
    EXPECT_EQ(stored(keys::kDayNight), 1);
}

TEST_F(Environment, ArrowsShowTheirColourForASecondThenBlinkYellowAndGreen) {
    // Copied before start(), because the script recolours this same material.
    const engine::Vec4 authored = arrows->color();
    start();
    struct At {
        double t;
        engine::Vec4 color;
    };
    // Samples fall midway between the changes at whole seconds, so a frame of drift cannot alter
    // the result. Yellow holds from 1 to 2 s and green from 2 to 3 s, which makes 9.5 s yellow
    // again.
    const At at[] = {{0.5, authored},
                     {1.5, SettingScript::kYellow},
                     {2.5, SettingScript::kGreen},
                     {3.5, SettingScript::kYellow},
                     {4.5, SettingScript::kGreen},
                     {9.5, SettingScript::kYellow}};
    for (const At& a : at) {
        SCOPED_TRACE(a.t);
        // advance() takes a duration, so the time already run is subtracted: going from 4.5 to 9.5
        // advances 5 s.
        advance(a.t - eng().time().time);
        EXPECT_EQ(arrows->color(), a.color);
    }
}

TEST_F(Environment, DoorShortcutOpensTheParkedStopOrDoesNothing) {
    SettingScript& s = start();
    s.call("DoorOpenClick");  // no stop to open: nothing happens
    int opened = 0;
    s.openParkedStopDoors = [&] {
        ++opened;
        return true;
    };
    s.call("DoorOpenClick");
    // Exactly one call also shows that the earlier click, made with no callback set, was not saved
    // up and replayed.
    EXPECT_EQ(opened, 1);
}

TEST_F(Environment, SnowCameraFirstFrameIsWhiteThenTheSnowPass) {
    GameObject& plane = scene().CreateGameObject("SnowPlane");
    plane.transform().setLocalScale({3, 1, 1});
    GameObject& camObj = scene().CreateGameObject("SnowCamera");
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.orthographicSize = 5.0f;
    auto& snow = camObj.AddComponent<game::Snow>();
    snow.snowPlane = &plane;
    snow.white = engine::Material::make("white");
    snow.blitmat = engine::Material::make("snow");
    EXPECT_FLOAT_EQ(snow.updateSpeed, 100.0f);
    step();
    EXPECT_TRUE(cam.depthTexture);
    // The authored size of 5 is multiplied by the plane's x scale of 3.
    EXPECT_FLOAT_EQ(cam.orthographicSize, 15.0f);
    EXPECT_EQ(cam.postProcess, snow.white);
    EXPECT_TRUE(snow.backgroundset);
    // Several frames are checked to show that the white pass happens once and does not return.
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_EQ(cam.postProcess, snow.blitmat);
    }
    // The component's updateSpeed reaches the snow material through this property.
    EXPECT_FLOAT_EQ(snow.blitmat->getFloat("_Speed"), 100.0f);
}

}  // namespace
