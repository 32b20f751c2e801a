#pragma once
// The menu scenes as the program registers them, in a headless engine with a 1280 x 720
// window. Taps go in as mouse presses at the centre of a shown object, as a replay's would.
// The driving scenes and the sandbox are stand-ins that only record being loaded.

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rules/game_constants.h"
#include "scenes/game_content.h"
#include "scenes/register_scenes.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"

namespace menu_test {

/// How far apart two linear colours stand in brightness, 1 (alike) to 21 (black on white).
inline float contrast(engine::Vec4 a, engine::Vec4 b) {
    auto lum = [](engine::Vec4 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; };
    const float la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

/// A box in window pixels.
struct PixelBox {
    engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    bool empty() const { return lo.x > hi.x; }
    void add(engine::Vec2 p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
};
/// Where a UI object's rect lies in the window.
inline PixelBox rectBox(const engine::GameObject& g) {
    PixelBox b;
    if (const auto* rt = g.GetComponent<engine::RectTransform>())
        for (engine::Vec2 c : rt->screenCorners()) b.add(c);
    return b;
}
/// Where the glyphs a text draws now lie in the window, after its best fit.
inline PixelBox glyphBox(engine::Text& t) {
    PixelBox b;
    engine::UiNode n;
    const auto* rt = t.gameObject().GetComponent<engine::RectTransform>();
    if (!rt || !rt->computeNode(n)) return b;
    const float ppu = glm::length(engine::Vec2(n.toScreen[0].x, n.toScreen[0].y));
    std::vector<engine::Text::Quad> quads;
    t.layout(n.min, n.max, ppu, quads);
    for (const auto& q : quads) b.add(n.screenPoint(q.lo)), b.add(n.screenPoint(q.hi));
    return b;
}

class MenuFixture : public testing_support::HeadlessEngine {
public:
    void SetUp() override {
        content.setBuses(testing_support::shippedBuses());
        game::registerScenes(eng(), content);
        for (std::string_view name :
             {game::scenes::kGameplay, game::scenes::kFreeMode, game::scenes::kDrivetrain})
            eng().scenes().registerScene(std::string(name), [](engine::Scene& s) {
                s.CreateGameObject("Main Camera").setTag("MainCamera");
            });
    }

    /// Loads a scene as the first of a run and runs its first frame.
    void open(std::string_view name) {
        ASSERT_TRUE(eng().loadFirstScene(name));
        step();
    }
    /// After a moment for dialogs to pop in, presses and releases the mouse over the centre
    /// of a shown object, then runs one more frame (the first of a scene the tap loaded);
    /// false when no object of that name is shown.
    bool tap(const std::string& name) {
        advance(0.4);
        const std::optional<engine::Vec2> p = engine::screenCentreOf(scene(), name);
        if (!p) return false;
        tapAt(*p);
        return true;
    }
    void tapAt(engine::Vec2 p) {
        input().setMousePosition(p);
        touch(0, p);
        step();
        lift(0, p);
        step(2);
    }
    /// Presses a key for one frame.
    void key(engine::Key k) {
        press(k);
        step();
        release(k);
        step();
    }
    /// The main menu with its title overlay tapped away.
    void openMenu() {
        open(game::scenes::kMainMenu);
        ASSERT_TRUE(tap("TapToStart"));
    }

    bool shown(const std::string& name) const {
        return const_cast<MenuFixture*>(this)->scene().Find(name) != nullptr;
    }
    const std::string& sceneName() { return eng().scenes().activeSceneName(); }
    void storeInt(std::string_view key, int value) { store().setInt(key, value); }
    int stored(std::string_view key, int fallback = -99) { return store().getInt(key, fallback); }
    /// How many events of a kind were sent.
    int eventCount(const std::string& name) {
        int n = 0;
        for (const auto& e : eng().events().recorded()) n += e["event"] == name;
        return n;
    }

    game::GameContent content;
};

}  // namespace menu_test
