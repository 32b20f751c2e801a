// The settings panel: what its first showing stores and marks, each choice's keys and marks,
// and the two pages' OK buttons.

#include "engine/core/event_log.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/mode_selct_setting.h"
#include "tests/flow/menu_fixture.h"

namespace {

namespace keys = game::keys;

class SettingsPanel : public menu_test::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        store().setInt(keys::kAlreadyRated, 1);
    }
    int qualityLevel() { return eng().service<engine::QualitySettings>().level(); }
    void openSettings() {
        openMenu();
        ASSERT_TRUE(tap("SettingsButton"));
    }
    /// The marks shown, as one line: "steering sunny low day on".
    std::string marks() {
        std::string out;
        auto* panel = scene().Find("SettingMode")->GetComponent<game::ModeSelctSetting>();
        engine::GameObject* snow =
            &scene().Find("SnowOption")->transform().Find("Check")->gameObject();
        const std::pair<engine::GameObject*, const char*> all[] = {
            {panel->buttonschecked, "buttons"},
            {panel->steeringchecked, "steering"},
            {panel->tiltchecked, "tilt"},
            {panel->chkrain, "rain"},
            {panel->chksunny, "sunny"},
            {snow, "snow"},
            {panel->chklow, "low"},
            {panel->chkMedium, "medium"},
            {panel->chkHigh, "high"},
            {panel->chkday, "day"},
            {panel->chknight, "night"},
            {panel->soundON, "on"},
            {panel->soundOFF, "off"}};
        for (const auto& [g, name] : all)
            if (g->activeInHierarchy()) out += (out.empty() ? "" : " ") + std::string(name);
        return out;
    }
};

TEST_F(SettingsPanel, FirstShowingStoresTheDefaultsAndMarksThem) {
    openSettings();
    EXPECT_EQ(marks(), "steering sunny low day on");
    EXPECT_EQ(stored(keys::kControls), 2);
    EXPECT_EQ(stored(keys::kTiltEnabled), 0);
    EXPECT_EQ(stored(keys::kWeather), 3);
    EXPECT_EQ(stored(keys::kGraphic), 1);
    EXPECT_EQ(stored(keys::kDayNight), 1);
    EXPECT_EQ(qualityLevel(), 0);
    EXPECT_EQ(stored(keys::kSound2), -99) << "the sound marks write nothing";
    EXPECT_GE(eventCount("settings"), 5);
}

// Stored values, codes or not, as the panel's first showing turns them into marks; the sound
// marks follow the player's preference "sound2", not the music switch a level turns off.
TEST_F(SettingsPanel, StoredValuesFallToTheLastChoiceOfEachGroup) {
    struct Case {
        int controls, weather, graphic, daynight, sound, sound2;
        const char* marks;
        int quality;
    };
    const Case cases[] = {
        {1, 1, 2, 2, 1, 1, "buttons rain medium night on", 2},
        {3, 2, 3, 1, 2, 2, "tilt snow high day off", 4},
        {9, 0, 0, 5, 1, 1, "tilt sunny high night on", 4},
        // The menu copied "sound2" into "sound" at its start; a "sound" the level left at 2
        // must not show off while the preference is on.
        {2, 3, 1, 1, 1, 1, "steering sunny low day on", 0},
        {2, 3, 1, 1, 1, 5, "steering sunny low day off", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marks);
        store().setInt(keys::kControls, c.controls);
        store().setInt(keys::kWeather, c.weather);
        store().setInt(keys::kGraphic, c.graphic);
        store().setInt(keys::kDayNight, c.daynight);
        store().setInt(keys::kSound2, c.sound2);
        openMenu();
        store().setInt(keys::kSound, 2);  // what a level leaves behind
        ASSERT_TRUE(tap("SettingsButton"));
        EXPECT_EQ(marks(), c.marks);
        EXPECT_EQ(qualityLevel(), c.quality);
        EXPECT_EQ(stored(keys::kTiltEnabled), stored(keys::kControls) == 3 ? 1 : 0);
    }
}

TEST_F(SettingsPanel, EachChoiceStoresItsKeysAndMovesItsMark) {
    openSettings();
    struct Case {
        const char* button;
        std::vector<std::pair<std::string_view, int>> stores;
        const char* marks;
    };
    const Case cases[] = {
        {"ButtonsOption",
         {{keys::kControls, 1}, {keys::kTiltEnabled, 0}},
         "buttons sunny low day on"},
        {"TiltOption", {{keys::kControls, 3}, {keys::kTiltEnabled, 1}}, "tilt sunny low day on"},
        {"RainOption", {{keys::kWeather, 1}}, "tilt rain low day on"},
        // Snow's button shows a mark of its own while neither rain nor sunny is marked.
        {"SnowOption", {{keys::kWeather, 2}}, "tilt snow low day on"},
        {"SunnyOption", {{keys::kWeather, 3}}, "tilt sunny low day on"},
        {"SnowOption", {{keys::kWeather, 2}}, "tilt snow low day on"},
        {"HighOption", {{keys::kGraphic, 3}}, "tilt snow high day on"},
        {"NightOption", {{keys::kDayNight, 2}}, "tilt snow high night on"},
        {"SoundOffOption", {{keys::kSound, 2}, {keys::kSound2, 2}}, "tilt snow high night off"},
        {"SoundOnOption", {{keys::kSound, 1}, {keys::kSound2, 1}}, "tilt snow high night on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(tap(c.button));
        for (const auto& [k, v] : c.stores) EXPECT_EQ(stored(k), v) << k;
        EXPECT_EQ(marks(), c.marks);
    }
    EXPECT_EQ(qualityLevel(), 4);
    const auto& last = eng().events().recorded().back();
    EXPECT_EQ(last["event"], "settings");
    EXPECT_EQ(last["key"], "sound2");
    EXPECT_EQ(last["value"], 1);
}

TEST_F(SettingsPanel, TheModePageGoesBackToTheMainMenu) {
    for (const char* way : {"PlayButton", "CareerButton", "FreeModeButton"}) {
        SCOPED_TRACE(way);
        openMenu();
        if (std::string(way) != "PlayButton") {
            ASSERT_TRUE(tap("ModeButton"));
        }
        ASSERT_TRUE(tap(way));
        ASSERT_TRUE(shown("panellMode"));
        ASSERT_TRUE(tap("SettingsBackButton"));
        advance(0.5);
        EXPECT_EQ(sceneName(), "MainMenu");
        EXPECT_FALSE(shown("SettingMode"));
        EXPECT_FALSE(shown("ModeSelection"));
        EXPECT_TRUE(shown("PlayButton"));
    }
}

TEST_F(SettingsPanel, QualityPastTheLastPresetUsesTheLastOne) {
    const int last = engine::QualitySettings::kLevels - 1;
    const std::pair<int, int> cases[] = {
        {0, 0}, {4, 4}, {last, last}, {last + 1, last}, {40, last}};
    for (auto [index, preset] : cases) EXPECT_EQ(game::ModeSelctSetting::presetFor(index), preset);
}

TEST_F(SettingsPanel, ModePageOkShowsTheLoadingPictureAndGoesToTheGarage) {
    openMenu();
    ASSERT_TRUE(tap("PlayButton"));
    advance(0.5);
    // Pressed between frames: the picture and its caption are on while the load waits for
    // the end of the next frame.
    auto* panel = scene().Find("SettingMode")->GetComponent<game::ModeSelctSetting>();
    panel->Modekbttn();
    EXPECT_TRUE(scene().Find("Loading")->GetComponent<engine::Image>()->enabled());
    EXPECT_TRUE(scene().Find("LText")->GetComponent<engine::Text>()->enabled());
    EXPECT_TRUE(eng().scenes().loadPending());
    step();
    EXPECT_EQ(sceneName(), "BusSelection");
}

}  // namespace
