// Every menu screen in a landscape and a phone-shaped portrait window: each button a tap can
// reach lies inside the window, at least 48 pixels on its smaller side, and overlaps no other.

#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/flow/menu_fixture.h"

namespace {

// Brings up each menu screen in each window size and measures the buttons that can be reached
// there. A table pairs a screen's name with the stored values and taps that lead to it. The store
// is cleared and the window sized before an entry runs, so the screen opens from a known state.
// The fixture then casts points over each button to drop the covered ones, and the test compares
// the remaining boxes with the window's edges, the smallest size and each other.
struct Screen {
    const char* name;
    std::function<void(menu_test::MenuFixture&)> reach;  ///< brings the screen up
};

class MenuLayout : public menu_test::MenuFixture {
protected:
    // Upright bounds in window pixels: lo holds the smallest x and y, hi the largest.
    struct Box {
        std::string name;
        engine::Vec2 lo, hi;
    };
    // The buttons a tap could reach somewhere on them: a button half covered by another one
    // counts, one behind a dialog's backdrop does not.
    std::vector<Box> reachable() {
        std::vector<Box> out;
        auto* ui = scene().findService<engine::UiSystem>();
        // The empty list is not a quiet pass, because the test expects at least one button per
        // screen.
        if (!ui) return out;
        const engine::Vec2 window = input().screenSize();
        for (engine::Button* b : scene().FindObjectsOfType<engine::Button>()) {
            if (!b->interactable) continue;
            // Starts inside out, so the first corner replaces both ends whatever its position.
            Box box{b->gameObject().name(), engine::Vec2(1e9f), engine::Vec2(-1e9f)};
            for (engine::Vec2 c :
                 b->gameObject().GetComponent<engine::RectTransform>()->screenCorners())
                box.lo = glm::min(box.lo, c), box.hi = glm::max(box.hi, c);
            bool seen = false;
            // Nine probes, at 15, 50 and 85 percent of each side: a box from x 200 to 300 is
            // probed at 215, 250 and 285. One hit is enough.
            for (float fx : {0.15f, 0.5f, 0.85f})
                for (float fy : {0.15f, 0.5f, 0.85f}) {
                    const engine::Vec2 p = box.lo + (box.hi - box.lo) * engine::Vec2(fx, fy);
                    // The ray may hit a label or picture inside a button, so the search climbs the
                    // parents to the nearest button. It stops at that one, whether or not it is
                    // the button being measured; a plain backdrop climbs to the root and counts
                    // for none.
                    for (engine::GameObject* g = ui->raycast(p, window); g;
                         g = g->transform().parent() ? &g->transform().parent()->gameObject()
                                                     : nullptr) {
                        if (g->GetComponent<engine::Button>()) {
                            seen = seen || g == &b->gameObject();
                            break;
                        }
                    }
                }
            if (seen) out.push_back(box);
        }
        return out;
    }
};

TEST_F(MenuLayout, EveryReachableButtonFitsTheWindowAndOverlapsNoOther) {
    const Screen screens[] = {
        {"title overlay", [](auto& f) { f.open("MainMenu"); }},
        {"main menu", [](auto& f) { f.openMenu(); }},
        {"mode choice", [](auto& f) { f.openMenu(), f.tap("ModeButton"); }},
        {"quick level",
         [](auto& f) { f.openMenu(), f.tap("ModeButton"), f.tap("QuickLevelButton"); }},
        {"settings", [](auto& f) { f.openMenu(), f.tap("SettingsButton"); }},
        {"settings, mode page", [](auto& f) { f.openMenu(), f.tap("PlayButton"); }},
        {"rate dialog", [](auto& f) { f.storeInt("ShowRateDialog", 2), f.openMenu(); }},
        {"exit dialog", [](auto& f) { f.openMenu(), f.tap("ExitButton"); }},
        {"garage", [](auto& f) { f.open("BusSelection"); }},
        {"garage, locked bus", [](auto& f) { f.open("BusSelection"), f.tap("RightButton"); }},
        {"garage, buy dialog",
         [](auto& f) {
             // Must be stored before the garage opens. The same taps without this cash lead to the
             // other dialog, as the next entry shows.
             f.storeInt("UserCash", 99999);
             f.open("BusSelection"), f.tap("RightButton"), f.tap("BuyButton");
         }},
        {"garage, not enough",
         [](auto& f) { f.open("BusSelection"), f.tap("RightButton"), f.tap("BuyButton"); }},
        {"level selection", [](auto& f) { f.open("LevelSelection"), f.tap("Level1"); }},
        {"environment", [](auto& f) { f.open("Environment Selection"); }},
    };
    const engine::Vec2 windows[] = {{1280, 720}, {720, 1280}};
    for (engine::Vec2 w : windows) {
        for (const Screen& s : screens) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(int(w.x)) + "x" +
                         std::to_string(int(w.y)));
            // Without this, the cash stored for the buy dialog would carry over and the entry
            // after it would no longer be short of money.
            store().clearForTests();
            input().setScreenSize(w);
            s.reach(*this);
            advance(1.0);  // dialogs popped in
            const std::vector<Box> boxes = reachable();
            // With no boxes the loops below would check nothing and the screen would pass.
            EXPECT_FALSE(boxes.empty());
            for (size_t i = 0; i < boxes.size(); ++i) {
                const Box& a = boxes[i];
                // Half a pixel of slack keeps rounding in the layout from failing a button that
                // sits exactly on the edge.
                EXPECT_GE(a.lo.x, -0.5f) << a.name;
                EXPECT_GE(a.lo.y, -0.5f) << a.name;
                EXPECT_LE(a.hi.x, w.x + 0.5f) << a.name;
                EXPECT_LE(a.hi.y, w.y + 0.5f) << a.name;
                EXPECT_GE(std::min(a.hi.x - a.lo.x, a.hi.y - a.lo.y), 48.0f) << a.name;
                // Starting at i + 1 compares each pair once and no button with itself.
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    const Box& b = boxes[j];
                    // Boxes overlap when their ranges cross on both axes by more than half a
                    // pixel. Ranges 0 to 100 and 100 to 200 only touch: 100 is not below 99.5, so
                    // they pass.
                    const bool overlap = a.lo.x < b.hi.x - 0.5f && b.lo.x < a.hi.x - 0.5f &&
                                         a.lo.y < b.hi.y - 0.5f && b.lo.y < a.hi.y - 0.5f;
                    EXPECT_FALSE(overlap) << a.name << " and " << b.name;
                }
            }
        }
    }
}

}  // namespace
