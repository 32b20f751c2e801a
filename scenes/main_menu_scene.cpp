// "MainMenu": the title overlay, four background pictures brought in one after another, the
// menu's buttons, the mode choice, a quick level list, the settings panel and the rate and
// exit dialogs.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/render/camera.h"
#include "engine/render/textures.h"
#include "engine/ui/focus_navigator.h"
#include "flow/bg_script.h"
#include "flow/level_selection_script_scroll.h"
#include "flow/main_menu_animation_script.h"
#include "flow/main_menu_script_new.h"
#include "flow/menu_actions.h"
#include "flow/mode_selct_setting.h"
#include "flow/store_links.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "scenes/menu_kit.h"
#include "scenes/menu_scenes.h"
#include "scenes/music_object.h"
#include "scenes/sound_recipes.h"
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
    // The name is moved into the image, so it can't be used again after this call.
    engine::Image& img = ui::makeImage(parent, std::move(name), at, sprite, color);
    img.raycastTarget = false;
    return img;
}

// ---- the backdrop's painted layers ----------------------------------------------------------

using engine::Vec3;

void paint(engine::Texture& t, int x, int y, Vec3 c, float a = 1) {
    uint8_t* p = &t.rgba[size_t((y * t.width + x) * 4)];
    for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
    p[3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A range of peaks across the picture: at column x, the height 0..1 of the picture and whether
// the face there is turned to the sun (the peaks' left flanks).
struct RidgePoint {
    float height;
    bool lit;
};
RidgePoint ridge(int x, int width, int peaks, float low, float high, uint32_t seed) {
    namespace tx = engine::textures;
    const float u = float(x) / float(width);
    RidgePoint best{0, false};
    for (int k = -1; k <= peaks; ++k) {
        const float jitter = tx::valueNoise(float(k) + 0.5f, 0.5f, 64, seed) - 0.5f;
        const float at = (float(k) + 0.5f + 0.6f * jitter) / float(peaks);
        const float top = low + (high - low) * tx::valueNoise(float(k) + 0.5f, 2.5f, 64, seed + 1);
        const float steep = 1.4f + 1.2f * tx::valueNoise(float(k) + 0.5f, 4.5f, 64, seed + 2);
        const float h = top - std::fabs(u - at) * steep;
        if (h > best.height) best = {h, u < at};
    }
    // Crags along the line.
    best.height += 0.03f * (tx::valueNoise(u * 40.0f, 0.5f, 40, seed + 3) - 0.5f);
    return best;
}

// Two ranges of peaks, the far one paler in the haze, with snow on their tops and light on the
// faces turned to the sun; clear above them.
engine::Sprite mountainArt() {
    constexpr int W = 512, H = 256;
    engine::Sprite sp;
    sp.texture = engine::Texture::makeLazy(W, H, [](engine::Texture& t) {
        for (int x = 0; x < W; ++x) {
            const RidgePoint back = ridge(x, W, 5, 0.62f, 0.98f, 7);
            const RidgePoint front = ridge(x, W, 4, 0.4f, 0.72f, 21);
            const struct {
                RidgePoint r;
                Vec3 rock, lit, haze;
                float snowFrom;
            } ranges[] = {
                {back, {0.5f, 0.56f, 0.68f}, {0.68f, 0.74f, 0.84f}, {0.62f, 0.74f, 0.88f}, 0.68f},
                {front, {0.3f, 0.34f, 0.42f}, {0.46f, 0.5f, 0.58f}, {0.5f, 0.6f, 0.72f}, 0.56f},
            };
            for (int y = 0; y < H; ++y) {
                const float v = 1.0f - (float(y) + 0.5f) / float(H);  // height from the bottom
                Vec3 c(0);
                float a = 0;
                for (const auto& r : ranges) {
                    if (v > r.r.height) continue;
                    // The left flanks catch the sun; snow lies on the heights.
                    Vec3 col = r.r.lit ? r.lit : r.rock;
                    const float snowLine = r.snowFrom + 0.05f * engine::textures::valueNoise(
                                                                    float(x) * 0.1f, 1.5f, 52, 3);
                    if (v > snowLine && r.r.height - v < 0.22f)
                        col = r.r.lit ? Vec3(0.97f, 0.98f, 1.0f) : Vec3(0.8f, 0.84f, 0.92f);
                    // Towards their feet the ranges fade into the haze.
                    col = glm::mix(col, r.haze, std::clamp(0.6f - v, 0.0f, 0.6f));
                    c = col;
                    a = 1;
                }
                paint(t, x, y, c, a);
            }
        }
    });
    sp.texture->filter = engine::Texture::Filter::Linear;
    sp.texture->wrap = engine::Texture::Wrap::Clamp;
    return sp;
}

// Green foothills with a dark fringe of pines on their crests, and the road winding up them in
// switchbacks; clear above the hills.
engine::Sprite valleyArt() {
    constexpr int W = 512, H = 192;
    engine::Sprite sp;
    sp.texture = engine::Texture::makeLazy(W, H, [](engine::Texture& t) {
        // The road: a zig-zag up the hill, as a list of points (x, height) in the picture.
        const engine::Vec2 road[] = {{-0.05f, 0.05f}, {0.55f, 0.16f}, {0.2f, 0.3f},
                                     {0.62f, 0.42f},  {0.38f, 0.52f}, {0.58f, 0.6f}};
        auto roadDistance = [&](float u, float v) {
            float best = 1e9f;
            for (size_t i = 0; i + 1 < std::size(road); ++i) {
                const engine::Vec2 a = road[i], b = road[i + 1], p{u, v};
                const float k =
                    std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
                // Widths measured in the picture's own pixels, wider near the bottom.
                const engine::Vec2 d = (p - (a + (b - a) * k)) * engine::Vec2(W, H);
                best = std::min(best, glm::length(d) / (1.0f + 4.0f * (0.65f - v)));
            }
            return best;
        };
        for (int x = 0; x < W; ++x) {
            const float u = float(x) / float(W);
            const float crest = ridge(x, W, 3, 0.55f, 0.8f, 33).height * 0.8f;
            for (int y = 0; y < H; ++y) {
                const float v = 1.0f - (float(y) + 0.5f) / float(H);
                if (v > crest + 0.06f) {
                    paint(t, x, y, Vec3(0), 0);
                    continue;
                }
                // Pines: narrow dark spikes standing on the crest.
                const float cell = u * 90.0f;
                const float inCell = cell - std::floor(cell);
                const float tall =
                    0.03f + 0.04f * engine::textures::valueNoise(std::floor(cell), 0.5f, 90, 9);
                const bool pine =
                    v > crest - 0.02f &&
                    v < crest + tall * (1.0f - 2.0f * std::fabs(inCell - 0.5f)) * 1.5f;
                if (v > crest && !pine) {
                    paint(t, x, y, Vec3(0), 0);
                    continue;
                }
                Vec3 c = glm::mix(Vec3(0.2f, 0.42f, 0.17f), Vec3(0.36f, 0.58f, 0.24f),
                                  std::clamp(v * 1.6f, 0.0f, 1.0f));
                c *= 0.9f + 0.2f * engine::textures::valueNoise(u * 40.0f, v * 20.0f, 40, 5);
                if (pine) c = Vec3(0.08f, 0.22f, 0.1f);
                const float r = roadDistance(u, v);
                if (r < 5.0f)
                    c = Vec3(0.56f, 0.44f, 0.3f);
                else if (r < 6.5f)
                    c = Vec3(0.42f, 0.33f, 0.22f);
                paint(t, x, y, c);
            }
        }
    });
    sp.texture->filter = engine::Texture::Filter::Linear;
    sp.texture->wrap = engine::Texture::Wrap::Clamp;
    return sp;
}

// Shows `mark` exactly while none of `others` is shown.
class MarkWhenNoneMarked final : public engine::Component {
public:
    engine::Handle<GameObject> mark;
    std::vector<engine::Handle<GameObject>> others;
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

    // The mountains and the valley are painted once, the first time they are drawn.
    GameObject* far = layer(1, "img2");
    deco(*far, "Mountains", ui::Layout::stretch({0, 0.12f}, {1, 0.78f}), mountainArt(), Vec4(1));

    GameObject* near = layer(2, "img3");
    deco(*near, "Valley", ui::Layout::stretch({0, 0}, {1, 0.42f}), valleyArt(), Vec4(1));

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
    runState(s.engine()).quickLevel = 0;
    for (int i = 0; i < codes::kLevelCount; ++i) {
        const Vec2 at{-260.0f + 130.0f * float(i % 5), i < 5 ? 80.0f : -40.0f};
        engine::Button& b = menu::button(quickPanel, "QuickLevel" + std::to_string(i + 1),
                                         ui::Layout::centered(at, {110, 96}), std::to_string(i + 1),
                                         scroll, "LevelButtonClicked", i);
        b.onClick.addListener([&s, n = i + 1] { runState(s.engine()).quickLevel = n; });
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
        engine::Handle<GameObject>* mark;
    };
    // Snow keeps no mark of its own among the panel's fields: its button shows one while
    // neither of the other two weathers is marked.
    engine::Handle<GameObject> snowMark;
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
