// "LevelSelection": the career's ten levels as a grid of buttons, each with its lock and its
// best stars, the selected level's card, Play and Back. "Environment Selection": the
// environment buttons that lead on to the garage.

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/focus_navigator.h"
#include "flow/environment_handler.h"
#include "flow/level_selection_script.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "scenes/game_content.h"
#include "scenes/menu_kit.h"
#include "scenes/menu_scenes.h"

namespace game {

namespace {
namespace ui = engine::ui;
using engine::GameObject;
using engine::Vec2;

// Dark stars: they sit on the yellow face of an unlocked level's button.
constexpr engine::Vec4 kStarOnTile{0.1f, 0.1f, 0.16f, 1};

// A level picked on the main menu's quick list arrives here picked, with Play showing when it
// may be played, so the way through the environment and the garage keeps the choice.
class PickQuickLevel final : public engine::Component {
public:
    engine::Handle<LevelSelectionScript> list;
    void Start() override {
        // quickLevel counts from 1 and 0 means no pick, while select takes an index from 0: a
        // waiting 3 becomes select(2). The value is cleared through the reference even when it was
        // out of range or the list is gone, so a choice is used once at most and does not come
        // back on a later visit.
        int& waiting = runState(engine()).quickLevel;
        if (list && waiting >= 1 && waiting <= codes::kLevelCount) list->select(waiting - 1);
        waiting = 0;
    }
};

// Rounds to whole seconds before splitting, so 119.6 gives 2:00 and not 1:60. Seconds are padded
// to two digits, as in 1:05 for 65.
std::string clockText(float seconds) {
    const int s = int(seconds + 0.5f);
    const std::string ss = std::to_string(s % 60);
    return std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" + ss : ss);
}
}  // namespace

// Builds the screen around one LevelSelectionScript: the loop makes each level's tile and card and
// appends their objects to the script's lists. Each list gains exactly one entry per level, so
// index i means the same level in BButton, Stars, locks and LVL. `content` may be null or hold
// fewer levels than there are buttons; the cards left over then show a general line in place of
// length and time.
void buildLevelSelectionScene(engine::Scene& s, const GameContent* content) {
    engine::Engine& eng = s.engine();
    engine::UiSprites& sp = eng.service<engine::UiSprites>();
    menu::addPlainCamera(s);
    menu::addButtonClick(s);

    GameObject& scriptObj = s.CreateGameObject("LevelSelectionScript");
    // Held inactive until the lists and `playbtn` are filled, so the script does not start on a
    // half-built screen.
    scriptObj.SetActive(false);
    auto& list = scriptObj.AddComponent<LevelSelectionScript>();

    engine::Canvas& c = menu::canvas(s, "LevelCanvas");
    ui::makeImage(c, "Background", ui::Layout::fill(), {}, {0.16f, 0.22f, 0.16f, 1}).raycastTarget =
        false;
    engine::RectTransform& box = menu::safeBox(c, "LevelBox");
    menu::label(box, "Title", ui::Layout::centered({0, 310}, {600, 64}), "SELECT LEVEL", 50,
                menu::kAccent);

    for (int i = 0; i < codes::kLevelCount; ++i) {
        const int n = i + 1;
        // Five columns 136 apart, centred on x = 0, in two rows: level 8 has i = 7, falls in
        // column 2 and sits at (0, 35). Ten levels fill the grid, and an eleventh would land on
        // the sixth.
        const Vec2 at{-272.0f + 136.0f * float(i % 5), i < 5 ? 175.0f : 35.0f};
        // The highlight sits behind its button, a frame around it.
        engine::Image& hi =
            ui::makeImage(box, "Highlight" + std::to_string(n),
                          ui::Layout::centered(at, {132, 132}), sp.roundedRect(20), menu::kText);
        hi.raycastTarget = false;
        hi.gameObject().SetActive(false);
        list.BButton.push_back(&hi.gameObject());
        engine::Button& b =
            menu::button(box, "Level" + std::to_string(n), ui::Layout::centered(at, {116, 116}), "",
                         list, "LevelButtonClicked", i);
        menu::label(b, "Number", ui::Layout::centered({0, 20}, {90, 50}), std::to_string(n), 44,
                    {0.08f, 0.08f, 0.1f, 1})
            .outline = false;
        // The list holds this parent, not the single stars; its three children start hidden and
        // stand 32 apart, from Star1 on the left to Star3.
        GameObject& stars =
            ui::makeRect(b, "Stars", ui::Layout::at(ui::kBottom, {0, 20}, {96, 30})).gameObject();
        for (int k = 0; k < 3; ++k) {
            engine::Image& star =
                ui::makeImage(stars, "Star" + std::to_string(k + 1),
                              ui::Layout::centered({-32.0f + 32.0f * float(k), 0}, {30, 30}),
                              sp.star(64), kStarOnTile);
            star.raycastTarget = false;
            star.gameObject().SetActive(false);
        }
        list.Stars.push_back(&stars);
        // Created after the number and stars so that it draws over them and dims the tile. Unlike
        // the highlight, stars and card it starts visible, so a level looks locked until its lock
        // is hidden.
        engine::Image& lock = ui::makeImage(b, "Lock", ui::Layout::fill(), sp.roundedRect(16),
                                            {0.05f, 0.05f, 0.06f, 0.7f});
        lock.raycastTarget = false;
        engine::Image& pad =
            ui::makeImage(lock, "Padlock", ui::Layout::centered({0, -32}, {36, 28}),
                          sp.roundedRect(6), menu::kAccent);
        pad.raycastTarget = false;
        ui::makeImage(lock, "Shackle", ui::Layout::centered({0, -14}, {28, 28}), sp.ring(64, 9),
                      menu::kAccent)
            .raycastTarget = false;
        list.locks.push_back(&lock.gameObject());

        // The card of the level, shown while it is selected.
        engine::Image& card = ui::makeImage(box, "LVL" + std::to_string(n),
                                            ui::Layout::centered({0, -110}, {640, 130}),
                                            sp.roundedRect(20), menu::kPanel);
        card.raycastTarget = false;
        menu::label(card, "Name", ui::Layout::at(ui::kTop, {0, -14}, {600, 50}),
                    "LEVEL " + std::to_string(n), 40, menu::kAccent);
        std::string facts = "Drive every stop and reach the finish";
        if (content && i < int(content->levels().size())) {
            const LevelLayout& l = content->levels()[size_t(i)];
            // Whole hundreds of metres split into kilometres and one decimal, cut off and not
            // rounded: 2380 m gives 23 and reads 2.3 km.
            facts = std::to_string(int(l.routeLength() / 100.0f) / 10) + "." +
                    std::to_string(int(l.routeLength() / 100.0f) % 10) + " km   time " +
                    clockText(l.timeLimitS);
        }
        menu::label(card, "Facts", ui::Layout::at(ui::kBottom, {0, 16}, {600, 40}), facts, 28);
        // All cards share one place, so no more than one should be active at a time.
        card.gameObject().SetActive(false);
        list.LVL.push_back(&card.gameObject());
    }

    engine::Button& back =
        menu::button(box, "BackButton", ui::Layout::centered({-170, -280}, {240, 80}), "BACK", list,
                     "BackButtonClicked", {}, menu::kButtonQuiet);
    engine::Button& play =
        menu::button(box, "PlayButton", ui::Layout::centered({170, -280}, {240, 80}), "PLAY", list,
                     "playbtnclick");
    play.gameObject().SetActive(false);
    list.playbtn = &play.gameObject();

    menu::addLoadingPicture(s);
    menu::addFocus(s, {&back.gameObject()});
    scriptObj.SetActive(true);
    // `list` is set after the component is added, and Start needs it: with an empty handle the
    // waiting quick pick would be dropped.
    s.CreateGameObject("PickQuickLevel").AddComponent<PickQuickLevel>().list = &list;
}

// The handler gets no object lists here, so unlike the level screen's script it is not held
// inactive while the buttons are made.
void buildEnvironmentSelectionScene(engine::Scene& s) {
    engine::Engine& eng = s.engine();
    engine::UiSprites& sp = eng.service<engine::UiSprites>();
    menu::addPlainCamera(s);
    menu::addButtonClick(s);
    GameObject& scriptObj = s.CreateGameObject("EnvironmentHandler");
    auto& handler = scriptObj.AddComponent<EnvironmentHandler>();

    engine::Canvas& c = menu::canvas(s, "EnvironmentCanvas");
    ui::makeImage(c, "Background", ui::Layout::fill(), {}, {0.14f, 0.18f, 0.24f, 1}).raycastTarget =
        false;
    engine::RectTransform& box = menu::safeBox(c, "EnvironmentBox");
    menu::label(box, "Title", ui::Layout::centered({0, 290}, {640, 64}), "CHOOSE ENVIRONMENT", 48,
                menu::kAccent);
    struct Place {
        const char* text;
        engine::Vec4 color;
    };
    // The order matters: the position here plus one is the number sent to the handler, so PINE
    // FOREST sends 2, whereas level buttons send an index from 0. The loop's bound of 3 has to
    // follow the length of this array.
    const Place places[] = {{"MOUNTAIN PASS", {0.55f, 0.6f, 0.7f, 1}},
                            {"PINE FOREST", {0.35f, 0.65f, 0.35f, 1}},
                            {"DRY CANYON", {0.85f, 0.6f, 0.35f, 1}}};
    for (int i = 0; i < 3; ++i) {
        engine::Button& b = menu::button(
            box, "Environment" + std::to_string(i + 1),
            ui::Layout::centered({0, 150.0f - 125.0f * float(i)}, {460, 100}), places[i].text,
            handler, "EnvironmentButtonClicked", i + 1, places[i].color);
        (void)b;
    }
    (void)sp;
    engine::Button& back =
        menu::button(box, "BackButton", ui::Layout::centered({0, -270}, {240, 80}), "BACK", handler,
                     "BackButtonClicked", {}, menu::kButtonQuiet);
    menu::addLoadingPicture(s);
    menu::addFocus(s, {&back.gameObject()});
}

}  // namespace game
