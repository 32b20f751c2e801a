// "MainMenu": the title overlay, four background pictures brought in one after another, the
// menu's buttons, the mode choice, a quick level list, the settings panel and the rate and
// exit dialogs.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/focus_navigator.h"
#include "flow/bg_script.h"
#include "flow/game_constants.h"
#include "flow/level_selection_script_scroll.h"
#include "flow/main_menu_animation_script.h"
#include "flow/main_menu_script_new.h"
#include "flow/menu_actions.h"
#include "flow/mode_selct_setting.h"
#include "flow/run_state.h"
#include "flow/store_links.h"
#include "scenes/menu_kit.h"
#include "scenes/menu_scenes.h"
#include "scenes/music_object.h"
#include "world/music.h"

namespace game {

namespace {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vec2;
using engine::Vec4;

// A picture that only decorates: it takes no taps.
engine::Image& deco(ui::Parent parent, std::string name, const ui::Layout& at,
                    const engine::Sprite& sprite, Vec4 color) {
    engine::Image& img = ui::makeImage(parent, std::move(name), at, sprite, color);
    img.raycastTarget = false;
    return img;
}

// Shows `mark` exactly while none of `others` is shown.
class MarkWhenNoneMarked final : public engine::Component {
public:
    GameObject* mark = nullptr;
    std::vector<GameObject*> others;
    void LateUpdate() override {
        if (!mark) return;
        bool any = false;
        for (const GameObject* g : others) any = any || (g && g->activeSelf());
        if (mark->activeSelf() == any) mark->SetActive(!any);
    }
};

// The four background layers, each over the whole window: sky, far mountains, near hills
// with the road, and a bus on it.
std::array<GameObject*, 4> buildBackgrounds(engine::Canvas& c) {
    engine::UiSprites& sp = c.engine().service<engine::UiSprites>();
    std::array<GameObject*, 4> out{};
    engine::RectTransform& picture = menu::backdrop(c, "Backgrounds");
    auto layer = [&](int i, const char* name) {
        GameObject& g = ui::makeRect(picture, name, ui::Layout::fill()).gameObject();
        g.SetActive(false);
        out[size_t(i)] = &g;
        return &g;
    };
    // The sky itself is the camera's clear colour: one full-window layer less to fill.
    GameObject* sky = layer(0, "img1");
    deco(*sky, "Haze", ui::Layout::stretch({0, 0}, {1, 0.3f}), {}, {0.62f, 0.76f, 0.9f, 1});
    deco(*sky, "Sun", ui::Layout::at(ui::kTopRight, {-200, -150}, {150, 150}), sp.circle(128),
         {1.0f, 0.9f, 0.55f, 1});

    // Few and narrow shapes: each one's whole rect is blended, sprite's clear corners too.
    GameObject* far = layer(1, "img2");
    for (int k = 0; k < 3; ++k) {
        const float x = 0.02f + 0.33f * float(k);
        ui::Layout l = ui::Layout::stretch({x, 0.2f}, {x + 0.34f, 0.62f - 0.08f * float(k % 2)});
        deco(*far, "Peak" + std::to_string(k + 1), l, sp.arrow(engine::ArrowDirection::Up),
             {0.33f, 0.38f, 0.5f, 1});
    }

    GameObject* near = layer(2, "img3");
    for (int k = 0; k < 3; ++k) {
        const float x = -0.06f + 0.36f * float(k);
        ui::Layout l = ui::Layout::stretch({x, 0.1f}, {x + 0.42f, 0.38f});
        deco(*near, "Hill" + std::to_string(k + 1), l, sp.arrow(engine::ArrowDirection::Up),
             {0.22f, 0.45f, 0.2f, 1});
    }
    deco(*near, "Ground", ui::Layout::stretch({0, 0}, {1, 0.16f}), {}, {0.3f, 0.5f, 0.22f, 1});
    deco(*near, "Road", ui::Layout::stretch({0, 0.04f}, {1, 0.11f}), {}, {0.45f, 0.36f, 0.26f, 1});

    GameObject* bus = layer(3, "img4");
    engine::Image& body = deco(*bus, "BusBody", ui::Layout::stretch({0.06f, 0.08f}, {0.36f, 0.27f}),
                               sp.roundedRect(16), {0.85f, 0.18f, 0.12f, 1});
    for (int k = 0; k < 4; ++k) {
        const float x = 0.06f + 0.22f * float(k);
        deco(body, "Window" + std::to_string(k + 1),
             ui::Layout::stretch({x, 0.5f}, {x + 0.17f, 0.85f}), sp.roundedRect(6),
             {0.75f, 0.88f, 0.95f, 1});
    }
    for (float x : {0.2f, 0.8f})
        deco(body, "Wheel", ui::Layout::stretch({x - 0.08f, -0.18f}, {x + 0.08f, 0.18f}),
             sp.circle(64), {0.08f, 0.08f, 0.08f, 1});
    return out;
}

}  // namespace

void buildMainMenuScene(engine::Scene& s) {
    engine::Engine& eng = s.engine();
    engine::UiSprites& sp = eng.service<engine::UiSprites>();
    menu::addPlainCamera(s);
    s.Find("Main Camera")->GetComponent<engine::Camera>()->backgroundColor = {0.36f, 0.58f, 0.85f,
                                                                              1};
    menu::addButtonClick(s);

    // The components first, switched off until their fields are in place.
    GameObject& scripts = s.CreateGameObject("MainMenuScript");
    scripts.SetActive(false);
    auto& menuScript = scripts.AddComponent<MainMenuScriptNew>();
    auto& title = scripts.AddComponent<BGScript>();
    auto& pictures = scripts.AddComponent<MainMenuAnimationScript>();

    engine::Canvas& c = menu::canvas(s, "MenuCanvas");
    const auto layers = buildBackgrounds(c);

    // The menu's own buttons.
    engine::RectTransform& box = menu::safeBox(c, "MenuBox");
    menu::label(box, "GameTitle", ui::Layout::centered({0, 300}, {660, 90}), "SWITCHBACK", 76,
                menu::kAccent);
    menu::label(box, "Subtitle", ui::Layout::centered({0, 238}, {600, 40}), "OFFROAD BUS DRIVER",
                30);
    GameObject& buttons = ui::makeRect(box, "MainMenuButtons", ui::Layout::fill()).gameObject();
    menu::button(buttons, "PlayButton", ui::Layout::centered({0, 130}, {380, 96}), "PLAY",
                 menuScript, "PlayButtonClicked");
    engine::Button& modes =
        menu::button(buttons, "ModeButton", ui::Layout::centered({0, 25}, {380, 76}), "SELECT MODE",
                     menuScript, "", {}, menu::kButtonQuiet);
    menu::button(buttons, "SettingsButton", ui::Layout::centered({0, -70}, {380, 76}), "SETTINGS",
                 menuScript, "OnSettingClicked", {}, menu::kButtonQuiet);
    engine::Button& sandbox =
        menu::button(buttons, "DrivetrainButton", ui::Layout::centered({0, -165}, {380, 76}),
                     "DRIVETRAIN SANDBOX", menuScript, "", {}, menu::kButtonQuiet);
    menu::button(buttons, "RateButton", ui::Layout::centered({-230, -270}, {200, 72}), "RATE US",
                 menuScript, "ShowRateDialog", {}, menu::kButtonQuiet);
    menu::button(buttons, "MoreAppsButton", ui::Layout::centered({0, -270}, {200, 72}),
                 "MORE GAMES", menuScript, "MoreAppsButtonClicked", {}, menu::kButtonQuiet);
    menu::button(buttons, "ExitButton", ui::Layout::centered({230, -270}, {200, 72}), "EXIT",
                 menuScript, "QuitButtonClicked", {}, menu::kButtonQuiet);

    // The mode choice.
    engine::Image& modeBack =
        ui::makeImage(c, "ModeSelection", ui::Layout::fill(), {}, menu::kBackdrop);
    engine::Image& modePanel =
        ui::makeImage(modeBack, "ModePanel", ui::Layout::centered({0, 0}, {560, 540}),
                      sp.roundedRect(20), menu::kPanel);
    menu::label(modePanel, "Title", ui::Layout::at(ui::kTop, {0, -50}, {500, 56}), "GAME MODE", 40,
                menu::kAccent);
    menu::button(modePanel, "CareerButton", ui::Layout::centered({0, 120}, {400, 88}), "CAREER",
                 menuScript, "CarrierModeClicked");
    menu::button(modePanel, "FreeModeButton", ui::Layout::centered({0, 15}, {400, 88}),
                 "FREE DRIVE", menuScript, "FreeModeClicked");
    engine::Button& quick =
        menu::button(modePanel, "QuickLevelButton", ui::Layout::centered({0, -90}, {400, 76}),
                     "QUICK LEVEL", menuScript, "", {}, menu::kButtonQuiet);
    menu::button(modePanel, "ModeBackButton", ui::Layout::centered({0, -195}, {240, 72}), "BACK",
                 menuScript, "BackButtonClicked", {}, menu::kButtonQuiet);
    modeBack.gameObject().SetActive(false);

    // A plain level list that goes on to the environment choice.
    engine::Image& quickBack =
        ui::makeImage(c, "LevelsScroll", ui::Layout::fill(), {}, menu::kBackdrop);
    quickBack.gameObject().SetActive(false);
    auto& scroll = quickBack.gameObject().AddComponent<LevelSelectionScriptScroll>();
    engine::Image& quickPanel =
        ui::makeImage(quickBack, "LevelsPanel", ui::Layout::centered({0, 0}, {680, 520}),
                      sp.roundedRect(20), menu::kPanel);
    menu::label(quickPanel, "Title", ui::Layout::at(ui::kTop, {0, -50}, {600, 56}), "QUICK LEVEL",
                40, menu::kAccent);
    // A pick here waits for the level list, which the way on may reach.
    runState().quickLevel = 0;
    for (int i = 0; i < codes::kLevelCount; ++i) {
        const Vec2 at{-260.0f + 130.0f * float(i % 5), i < 5 ? 80.0f : -40.0f};
        engine::Button& b = menu::button(quickPanel, "QuickLevel" + std::to_string(i + 1),
                                         ui::Layout::centered(at, {110, 96}), std::to_string(i + 1),
                                         scroll, "LevelButtonClicked", i);
        b.onClick.addListener([n = i + 1] { runState().quickLevel = n; });
    }
    menu::button(quickPanel, "QuickBackButton", ui::Layout::centered({0, -185}, {240, 72}), "BACK",
                 scroll, "BackButtonClicked", {}, menu::kButtonQuiet);
    modes.onClick.addListener([&s, mode = &modeBack.gameObject()] {
        playButtonClick(s);
        mode->SetActive(true);
    });
    quick.onClick.addListener([&s, list = &quickBack.gameObject()] {
        playButtonClick(s);
        list->SetActive(true);
    });
    sandbox.onClick.addListener([&s] {
        playButtonClick(s);
        showLoadingPicture(s);
        s.engine().scenes().LoadScene(scenes::kDrivetrain);
    });

    // The settings panel: five groups of choices, and two pages that differ in their title
    // and in where OK leads.
    engine::Image& settingBack =
        ui::makeImage(c, "SettingMode", ui::Layout::fill(), {}, menu::kBackdrop);
    settingBack.gameObject().SetActive(false);
    auto& settings = settingBack.gameObject().AddComponent<ModeSelctSetting>();
    engine::Image& panel =
        ui::makeImage(settingBack, "SettingPanel", ui::Layout::centered({0, 0}, {700, 700}),
                      sp.roundedRect(20), menu::kPanel);
    struct Option {
        const char* name;
        const char* text;
        const char* op;
        GameObject** mark;
    };
    // Snow keeps no mark of its own among the panel's fields: its button shows one while
    // neither of the other two weathers is marked.
    GameObject* snowMark = nullptr;
    auto row = [&](float y, const char* group, std::initializer_list<Option> options) {
        menu::label(panel, std::string(group) + "Label", ui::Layout::centered({-255, y}, {170, 50}),
                    group, 26, menu::kText, engine::TextAnchor::MiddleLeft);
        float x = -75;
        for (const Option& o : options) {
            engine::Button& b = menu::button(panel, o.name, ui::Layout::centered({x, y}, {150, 64}),
                                             o.text, settings, o.op, {}, menu::kButtonQuiet);
            if (o.mark) {
                // A green bar along the button's foot, clear of its label.
                engine::Image& m = deco(b, "Check", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 6}, {-24, 7}},
                                        sp.roundedRect(4), menu::kCheck);
                m.gameObject().SetActive(false);
                *o.mark = &m.gameObject();
            }
            x += 165;
        }
    };
    row(215, "CONTROLS",
        {{"ButtonsOption", "BUTTONS", "ButtonsOptionClicked", &settings.buttonschecked},
         {"SteeringOption", "WHEEL", "SteeringOptionClicked", &settings.steeringchecked},
         {"TiltOption", "TILT", "TiltOptionClicked", &settings.tiltchecked}});
    row(110, "WEATHER",
        {{"SunnyOption", "SUNNY", "Sunnyclick", &settings.chksunny},
         {"RainOption", "RAIN", "Rainclick", &settings.chkrain},
         {"SnowOption", "SNOW", "Snowclick", &snowMark}});
    row(5, "GRAPHICS",
        {{"LowOption", "LOW", "Lowclick", &settings.chklow},
         {"MediumOption", "MEDIUM", "Mediumclick", &settings.chkMedium},
         {"HighOption", "HIGH", "Highclick", &settings.chkHigh}});
    row(-100, "TIME",
        {{"DayOption", "DAY", "dayclick", &settings.chkday},
         {"NightOption", "NIGHT", "nightclick", &settings.chknight}});
    row(-205, "SOUND",
        {{"SoundOnOption", "ON", "soundOnclick", &settings.soundON},
         {"SoundOffOption", "OFF", "soundoffclick", &settings.soundOFF}});
    auto& snowShown =
        snowMark->transform().parent()->gameObject().AddComponent<MarkWhenNoneMarked>();
    snowShown.mark = snowMark;
    snowShown.others = {settings.chkrain, settings.chksunny};
    auto page = [&](const char* name, const char* heading, const char* okName, const char* okText,
                    const char* op) {
        GameObject& g = ui::makeRect(panel, name, ui::Layout::fill()).gameObject();
        menu::label(g, "Title", ui::Layout::at(ui::kTop, {0, -45}, {620, 56}), heading, 40,
                    menu::kAccent);
        menu::button(g, okName, ui::Layout::centered({0, -295}, {260, 72}), okText, settings, op);
        g.SetActive(false);
        return &g;
    };
    GameObject* mainPage = page("panellMain", "SETTINGS", "MainOKButton", "OK", "MainOKbttn");
    GameObject* modePage =
        page("panellMode", "BEFORE YOU DRIVE", "ModeOKButton", "NEXT", "Modekbttn");
    // The mode page's way back: the panel and the mode choice close, the menu shows again.
    auto* modeOk = modePage->transform()
                       .Find("ModeOKButton")
                       ->gameObject()
                       .GetComponent<engine::RectTransform>();
    modeOk->anchoredPosition.x = 140;
    engine::Button& settingsBack =
        menu::button(*modePage, "SettingsBackButton", ui::Layout::centered({-140, -295}, {240, 72}),
                     "BACK", settings, "", {}, menu::kButtonQuiet);
    settingsBack.onClick.addListener(
        [&s, panelObj = &settingBack.gameObject(), mode = &modeBack.gameObject()] {
            playButtonClick(s);
            panelObj->SetActive(false);
            mode->SetActive(false);
        });
    settings.setting = &settingBack.gameObject();

    // The dialogs, over everything else on this canvas.
    menu::Dialog rate = menu::dialog(c, "RateUsDialog", {560, 400}, "ENJOYING THE RIDE?",
                                     "Tell other drivers: rate the game on the store.");
    menu::button(*rate.body, "LikeButton", ui::Layout::centered({-125, 0}, {210, 76}), "LIKE",
                 menuScript, "LikeButtonClicked");
    engine::Button& later =
        menu::button(*rate.body, "LaterButton", ui::Layout::centered({125, 0}, {210, 76}), "LATER",
                     menuScript, "LaterButtonClicked", {}, menu::kButtonQuiet);
    menu::Dialog exit =
        menu::dialog(c, "ExitDialog", {560, 360}, "LEAVE THE GAME?", "Your progress is saved.");
    engine::Button& quit =
        menu::button(*exit.body, "YesButton", ui::Layout::centered({-125, 0}, {210, 76}), "YES",
                     menuScript, "YesButtonClicked", {}, menu::kButtonQuiet);
    engine::Button& stay =
        menu::button(*exit.body, "NoButton", ui::Layout::centered({125, 0}, {210, 76}), "NO",
                     menuScript, "NoButtonClicked");

    // The title overlay, over the whole menu until tapped.
    engine::Canvas& top = menu::canvas(s, "TitleCanvas", 10);
    engine::Image& bg = ui::makeImage(top, "BG", ui::Layout::fill(), {}, {0.05f, 0.06f, 0.08f, 1});
    engine::RectTransform& titleBox = menu::safeBox(bg, "TitleBox");
    deco(titleBox, "Emblem", ui::Layout::centered({0, 120}, {220, 220}), sp.circle(128),
         menu::kAccent);
    deco(titleBox, "EmblemBus", ui::Layout::centered({0, 120}, {150, 80}), sp.roundedRect(12),
         {0.85f, 0.18f, 0.12f, 1});
    menu::label(titleBox, "Title", ui::Layout::centered({0, -60}, {680, 100}), "SWITCHBACK", 84,
                menu::kAccent);
    // On a phone the title waits for a tap; at a desktop a click or Enter does the same.
    const engine::Platform platform = s.engine().input().platform();
    const bool touch =
        platform == engine::Platform::Android || platform == engine::Platform::IPhone;
    menu::label(titleBox, "Hint", ui::Layout::centered({0, -200}, {600, 50}),
                touch ? "TAP TO START" : "CLICK OR PRESS ENTER", 36);
    engine::Button& tap =
        ui::makeButton(top, "TapToStart", ui::Layout::fill(), "", {}, {1, 1, 1, 0});
    tap.onClick.addListener(title, "Tap");
    GameObject& sound0 = s.CreateGameObject("TitleSound");
    GameObject& sound1 = s.CreateGameObject("MenuSound");
    sound1.SetActive(false);

    menu::addLoadingPicture(s);
    engine::FocusNavigator& focus = menu::addFocus(s);
    // Keys open a dialog on its harmless answer; quitting takes a second press.
    focus.safeButtons = {&stay.gameObject(), &later.gameObject()};
    focus.confirmButtons = {&quit.gameObject()};

    // The music that plays on through the garage and the level list; a copy left over from
    // an earlier visit keeps playing and this one removes itself.
    GameObject& musicObj = s.CreateGameObject("Music");
    musicObj.setTag("Music");
    auto& tune = musicObj.AddComponent<engine::AudioSource>();
    tune.clip = musicClip(s);
    tune.loop = true;
    tune.volume = 0.5f;
    musicObj.AddComponent<Music>().music = &musicObj;

    menuScript.MainMenuButtons = &buttons;
    menuScript.RateUsDialog = rate.root;
    menuScript.ExitDialog = exit.root;
    menuScript.Objanim = rate.anim;
    menuScript.Exitanim = exit.anim;
    menuScript.SettingMode = &settingBack.gameObject();
    menuScript.panellMain = mainPage;
    menuScript.panellMode = modePage;
    menuScript.ModeSelection = &modeBack.gameObject();
    menuScript.storeId = std::string(store_links::kStoreId);
    menuScript.publisherName = std::string(store_links::kPublisherName);
    title.BG = &bg.gameObject();
    title.btn = &tap.gameObject();
    title.sound0 = &sound0;
    title.sound1 = &sound1;
    pictures.img1 = layers[0];
    pictures.img2 = layers[1];
    pictures.img3 = layers[2];
    pictures.img4 = layers[3];
    scripts.SetActive(true);
}

}  // namespace game
