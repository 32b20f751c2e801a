// Every menu screen and dialog on every screen shape: each button a tap can reach lies inside
// the window, at least 48 of a device's pixels on its smaller side, and overlaps no other;
// every text shown lies inside the window; the pictures behind keep their proportions.

#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/flow/menu_fixture.h"
#include "tests/support/screen_shapes.h"

namespace {

// One way into a screen. The layout test clears the store before each reach, so a recipe has to
// set up for itself all the saved values it relies on.
struct Screen {
    const char* name;
    std::function<void(menu_test::MenuFixture&)> reach;  ///< brings the screen up
};

class MenuLayout : public menu_test::MenuFixture {
protected:
    // Bounds of a rectangle with its sides along the window's axes, in the pixels of the input's
    // screen size. The name is there for the failure messages.
    struct Box {
        std::string name;
        engine::Vec2 lo, hi;
    };
    // The buttons a tap could reach somewhere on them: a button half covered by another one
    // counts, one behind a dialog's backdrop does not.
    std::vector<Box> reachable() {
        std::vector<Box> out;
        auto* ui = scene().findService<engine::UiSystem>();
        if (!ui) return out;
        const engine::Vec2 window = input().screenSize();
        for (engine::Button* b : scene().FindObjectsOfType<engine::Button>()) {
            if (!b->interactable) continue;
            // Starts inside out, so that the first corner replaces both ends and the later ones
            // can just widen the box.
            Box box{b->gameObject().name(), engine::Vec2(1e9f), engine::Vec2(-1e9f)};
            for (engine::Vec2 c :
                 b->gameObject().GetComponent<engine::RectTransform>()->screenCorners())
                box.lo = glm::min(box.lo, c), box.hi = glm::max(box.hi, c);
            bool seen = false;
            // Nine sample points, at 15, 50 and 85 percent of each side: a button from x 200 to
            // 300 is probed at 215, 250 and 285. One hit is enough, so a half covered button still
            // counts, but one whose only free part lies between or outside these points does not.
            for (float fx : {0.15f, 0.5f, 0.85f})
                for (float fy : {0.15f, 0.5f, 0.85f}) {
                    const engine::Vec2 p = box.lo + (box.hi - box.lo) * engine::Vec2(fx, fy);
                    // The ray may hit a label or picture inside a button, so the climb through the
                    // parents looks for the button that owns it. A hit with no button above it,
                    // such as a backdrop, ends at the root and marks nothing.
                    for (engine::GameObject* g = ui->raycast(p, window); g;
                         g = g->transform().parent() ? &g->transform().parent()->gameObject()
                                                     : nullptr) {
                        // The nearest button takes the hit, whether or not it is the one being
                        // probed. Climbing on would credit an outer button with a tap on one
                        // nested in it.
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
    // Texts with words in them that are drawn now: on an active object, enabled, with every
    // object above them active.
    std::vector<Box> shownTexts() {
        std::vector<Box> out;
        for (engine::Text* t : scene().FindObjectsOfType<engine::Text>()) {
            // An empty text and one of spaces alone both give npos here.
            if (!t->isActiveAndEnabled() || t->text.find_first_not_of(' ') == std::string::npos)
                continue;
            Box box{t->gameObject().name(), engine::Vec2(1e9f), engine::Vec2(-1e9f)};
            for (engine::Vec2 c :
                 t->gameObject().GetComponent<engine::RectTransform>()->screenCorners())
                box.lo = glm::min(box.lo, c), box.hi = glm::max(box.hi, c);
            out.push_back(box);
        }
        return out;
    }
};

// Brings every screen up afresh for each window shape and measures it once it has settled. The
// trace names both screen and shape, as the checks inside are the same for all of them.
TEST_F(MenuLayout, EveryReachableButtonFitsTheWindowAndOverlapsNoOther) {
    const Screen screens[] = {
        {"title overlay", [](auto& f) { f.open("MainMenu"); }},
        {"main menu", [](auto& f) { f.openMenu(); }},
        {"mode choice", [](auto& f) { f.openMenu(), f.tap("ModeButton"); }},
        {"quick level",
         [](auto& f) { f.openMenu(), f.tap("ModeButton"), f.tap("QuickLevelButton"); }},
        {"settings", [](auto& f) { f.openMenu(), f.tap("SettingsButton"); }},
        {"settings, mode page", [](auto& f) { f.openMenu(), f.tap("PlayButton"); }},
        {"settings, mode page after a mode",
         [](auto& f) { f.openMenu(), f.tap("ModeButton"), f.tap("CareerButton"); }},
        {"rate dialog", [](auto& f) { f.storeInt("ShowRateDialog", 2), f.openMenu(); }},
        {"exit dialog", [](auto& f) { f.openMenu(), f.tap("ExitButton"); }},
        {"garage", [](auto& f) { f.open("BusSelection"); }},
        {"garage, locked bus", [](auto& f) { f.open("BusSelection"), f.tap("RightButton"); }},
        {"garage, buy dialog",
         [](auto& f) {
             // The cash is all that sets this recipe apart from the "not enough" one, and it is
             // stored before the scene opens.
             f.storeInt("UserCash", 99999);
             f.open("BusSelection"), f.tap("RightButton"), f.tap("BuyButton");
         }},
        {"garage, not enough",
         [](auto& f) { f.open("BusSelection"), f.tap("RightButton"), f.tap("BuyButton"); }},
        {"level selection", [](auto& f) { f.open("LevelSelection"), f.tap("Level1"); }},
        {"environment", [](auto& f) { f.open("Environment Selection"); }},
    };
    for (const testing_support::ScreenShape& shape : testing_support::screenShapes(true)) {
        const engine::Vec2 w = shape.size;
        for (const Screen& s : screens) {
            SCOPED_TRACE(std::string(s.name) + " on " + shape.name);
            // Without this the cash stored for the buy dialog would still be there for the "not
            // enough" screen that follows it.
            store().clearForTests();
            // Set before the screen is reached, so the taps on the way there also happen at this
            // shape.
            input().setScreenSize(w);
            s.reach(*this);
            advance(1.0);  // dialogs popped in
            const std::vector<Box> boxes = reachable();
            // With no boxes the loop below would check nothing and the screen would pass.
            EXPECT_FALSE(boxes.empty());
            for (size_t i = 0; i < boxes.size(); ++i) {
                const Box& a = boxes[i];
                // Half a pixel of slack on every side absorbs rounding in the layout.
                EXPECT_GE(a.lo.x, -0.5f) << a.name;
                EXPECT_GE(a.lo.y, -0.5f) << a.name;
                EXPECT_LE(a.hi.x, w.x + 0.5f) << a.name;
                EXPECT_LE(a.hi.y, w.y + 0.5f) << a.name;
                if (shape.device) {
                    // The shorter side decides: a button of 200 by 40 pixels measures 40 and
                    // fails.
                    EXPECT_GE(std::min(a.hi.x - a.lo.x, a.hi.y - a.lo.y), 48.0f) << a.name;
                }
                // Starting after i compares each pair once and never a button with itself.
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    const Box& b = boxes[j];
                    // Two boxes overlap when, on both axes, each begins before the other ends. The
                    // half pixel lets neighbours touch: if a ends at 300 and b begins there, 300 <
                    // 299.5 is false.
                    const bool overlap = a.lo.x < b.hi.x - 0.5f && b.lo.x < a.hi.x - 0.5f &&
                                         a.lo.y < b.hi.y - 0.5f && b.lo.y < a.hi.y - 0.5f;
                    EXPECT_FALSE(overlap) << a.name << " and " << b.name;
                }
            }
            for (const Box& t : shownTexts()) {
                // This measures the text's rectangle, not its drawn letters.
                const bool inside = t.lo.x >= -0.5f && t.lo.y >= -0.5f && t.hi.x <= w.x + 0.5f &&
                                    t.hi.y <= w.y + 0.5f;
                EXPECT_TRUE(inside) << "text " << t.name << " is cut by the window";
            }
        }
    }
}

// Keeping the proportions and covering the window together mean that the surplus hangs over the
// edges. A window of 2400 by 1080 needs a picture 2400 by 1350, 270 pixels of which fall outside.
TEST_F(MenuLayout, TheMenuPicturesAreCroppedToTheWindowNeverStretched) {
    for (const testing_support::ScreenShape& shape : testing_support::screenShapes(true)) {
        SCOPED_TRACE(shape.name);
        input().setScreenSize(shape.size);
        openMenu();
        const auto* pictures = scene().Find("Backgrounds")->GetComponent<engine::RectTransform>();
        engine::Vec2 lo(1e9f), hi(-1e9f);
        for (engine::Vec2 c : pictures->screenCorners()) lo = glm::min(lo, c), hi = glm::max(hi, c);
        EXPECT_NEAR((hi.x - lo.x) / (hi.y - lo.y), 1280.0f / 720.0f, 0.01f);
        // These four bounds ask for the opposite of the button checks: the picture must reach or
        // pass each edge, or a bare strip would show.
        EXPECT_LE(lo.x, 0.5f);
        EXPECT_LE(lo.y, 0.5f);
        EXPECT_GE(hi.x, shape.size.x - 0.5f);
        EXPECT_GE(hi.y, shape.size.y - 0.5f);
    }
}

// Compares the drawn letters with the button's rectangle, since a text's own rectangle says
// nothing of how near its words come to the edge. No window size is set, so the fixture's own
// applies.
TEST_F(MenuLayout, ButtonWordsKeepClearOfTheirButtonsEdges) {
    const Screen screens[] = {
        {"main menu", [](auto& f) { f.openMenu(); }},
        {"mode choice", [](auto& f) { f.openMenu(), f.tap("ModeButton"); }},
        {"settings", [](auto& f) { f.openMenu(), f.tap("SettingsButton"); }},
        {"garage",
         [](auto& f) {
             f.storeInt("UserCash", 99999), f.open("BusSelection"), f.tap("RightButton");
         }},
        {"environment", [](auto& f) { f.open("Environment Selection"); }},
    };
    for (const Screen& s : screens) {
        store().clearForTests();
        // Has to come after the clear, which would wipe it, and before the screen is opened.
        storeInt("AlreadyRated", 1);
        s.reach(*this);
        advance(1.0);
        for (engine::Button* b : scene().FindObjectsOfType<engine::Button>()) {
            engine::Transform* t = b->transform().Find("Text");
            auto* words = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
            // Buttons without a child called "Text", or with that text switched off, have no words
            // to measure.
            if (!words || !words->isActiveAndEnabled()) continue;
            SCOPED_TRACE(std::string(s.name) + ": " + words->text);
            const menu_test::PixelBox glyphs = menu_test::glyphBox(*words);
            const menu_test::PixelBox face = menu_test::rectBox(b->gameObject());
            // Stops the test here, because the margins below mean nothing for a box without
            // letters.
            ASSERT_FALSE(glyphs.empty());
            // At least 12 pixels at the left and right and 6 above and below, so a face 200 wide
            // leaves its words at most 176.
            EXPECT_GE(glyphs.lo.x - face.lo.x, 12.0f);
            EXPECT_GE(face.hi.x - glyphs.hi.x, 12.0f);
            EXPECT_GE(glyphs.lo.y - face.lo.y, 6.0f);
            EXPECT_GE(face.hi.y - glyphs.hi.y, 6.0f);
        }
    }
}

}  // namespace
