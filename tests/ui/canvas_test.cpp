// Canvas scaling and rect layout: the same HUD must land in the same place on any window.

#include <cmath>

#include "tests/ui/ui_fixture.h"

using engine::Vec2;
namespace ui = engine::ui;

namespace {

class CanvasScaling : public testing_support::UiFixture {};

TEST_F(CanvasScaling, MapsAnAnchoredButtonToTheSameSpotOnEveryWindow) {
    // A 100-unit pause button 100 units in from the top-right corner of a 1280x720 layout.
    struct Case {
        Vec2 window;
        float match;  ///< 0 width, 1 height, 0.5 blend
        float scale;  ///< pixels per canvas unit
        Vec2 centre;  ///< expected button centre, window pixels
    };
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f, {1180, 100}},
        {{1920, 1080}, 0.5f, 1.5f, {1770, 150}},
        {{2560, 1080},
         0.5f,
         std::sqrt(3.0f),
         {2560 - 100 * std::sqrt(3.0f), 100 * std::sqrt(3.0f)}},
        {{640, 720}, 0.0f, 0.5f, {590, 50}},
        {{640, 720}, 1.0f, 1.0f, {540, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y << " match " << c.match);
        input().setScreenSize(c.window);
        engine::Canvas& hud = ui::makeCanvas(scene(), "HUD", {1280, 720}, 0, c.match);
        engine::Button& b =
            ui::makeButton(hud, "Pause", ui::Layout::at(ui::kTopRight, {-100, -100}, {100, 100}));
        b.gameObject().GetComponent<engine::RectTransform>()->pivot = ui::kCenter;
        EXPECT_NEAR(hud.scaleFactor(c.window), c.scale, 1e-4f);

        const auto corners = b.gameObject().GetComponent<engine::RectTransform>()->screenCorners();
        ASSERT_EQ(corners.size(), 4u);
        const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
        EXPECT_NEAR(centre.x, c.centre.x, 1e-2f);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-2f);
        EXPECT_NEAR(corners[2].x - corners[0].x, 100 * c.scale, 1e-2f);
        EXPECT_LT(corners[1].y, corners[0].y) << "top-left is above bottom-left in window pixels";

        // A finger on that spot hits the button; one just past its edge does not.
        EXPECT_EQ(ui().raycast(c.centre, c.window), &b.gameObject());
        EXPECT_EQ(ui().raycast(c.centre + Vec2(60 * c.scale, 0), c.window), nullptr);
        // And the canvas maps that pixel back to the canvas point it was placed at.
        const Vec2 back = hud.screenToCanvas(c.centre, c.window);
        const Vec2 size = c.window / c.scale;
        EXPECT_NEAR(back.x, size.x - 100, 1e-2f);
        EXPECT_NEAR(back.y, size.y - 100, 1e-2f);
        scene().Destroy(hud.gameObject());
        step();
    }
}

TEST_F(CanvasScaling, StretchedPanelsAndTransformsFollowTheParent) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    // A bar along the bottom with 20-unit margins, and a child filling its right half.
    engine::RectTransform& bar =
        ui::makeRect(hud, "Bar", ui::Layout::stretch({0, 0}, {1, 0}, {-40, 80}));
    bar.pivot = {0.5f, 0};
    bar.anchoredPosition = {0, 20};
    engine::RectTransform& half = ui::makeRect(bar, "Half", ui::Layout::stretch({0.5f, 0}, {1, 1}));
    auto corners = half.screenCorners();
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_NEAR(corners[0].x, 640, 1e-3f);
    EXPECT_NEAR(corners[2].x, 1260, 1e-3f);
    EXPECT_NEAR(corners[0].y, 700, 1e-3f);
    EXPECT_NEAR(corners[2].y, 620, 1e-3f);

    // Scale and rotation of the parent's transform act about its pivot (bottom centre).
    bar.transform().setLocalScale({0.5f, 0.5f, 1});
    corners = half.screenCorners();
    EXPECT_NEAR(corners[0].x, 640, 1e-3f);
    EXPECT_NEAR(corners[2].x, 640 + 310, 1e-3f);
    EXPECT_NEAR(corners[2].y, 700 - 40, 1e-3f);
    bar.transform().setLocalScale({1, 1, 1});
    bar.transform().setLocalEulerAngles({0, 0, 90});  // a quarter turn anticlockwise
    corners = half.screenCorners();
    EXPECT_NEAR(corners[0].x, 640, 1e-3f) << "the half's start sits on the pivot";
    EXPECT_NEAR(corners[0].y, 700, 1e-3f);
    EXPECT_NEAR(corners[3].y, 700 - 620, 1e-3f) << "its far end now points up the screen";
}

TEST_F(CanvasScaling, BoxesHeldAtAPointKeepClearOfTheNotchAndBackgroundsFillTheScreen) {
    // A notch on the left and rounded corners: left 60, top 0, right 40, bottom 20 pixels.
    input().setSafeInsets({60, 0, 40, 20});
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    engine::RectTransform& back = ui::makeRect(hud, "Backdrop", ui::Layout::fill());
    struct Case {
        const char* name;
        Vec2 anchor;
        Vec2 position;  ///< from the anchor, canvas units (one a pixel here)
        Vec2 topLeft;   ///< the 100-unit box's top-left corner, window pixels
    };
    const Case cases[] = {
        {"Steer", ui::kBottomLeft, {10, 10}, {60 + 10, 720 - 20 - 10 - 100}},
        {"Pedal", ui::kBottomRight, {-110, 10}, {1280 - 40 - 110, 720 - 20 - 10 - 100}},
        {"Camera", ui::kTopRight, {-110, -110}, {1280 - 40 - 110, 10}},
        {"Speedo", ui::kBottom, {-50, 0}, {60 + (1280 - 100) / 2.0f - 50, 720 - 20 - 100}},
        {"Dialog",
         ui::kCenter,
         {-50, -50},
         {60 + (1280 - 100) / 2.0f - 50, (720 - 20) / 2.0f - 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RectTransform& box =
            ui::makeRect(hud, c.name, ui::Layout::at(c.anchor, c.position, {100, 100}));
        box.pivot = ui::kBottomLeft;
        const auto corners = box.screenCorners();
        ASSERT_EQ(corners.size(), 4u);
        EXPECT_NEAR(corners[1].x, c.topLeft.x, 1e-2f);
        EXPECT_NEAR(corners[1].y, c.topLeft.y, 1e-2f);
    }
    // The backdrop still reaches under the notch and the corners.
    const auto corners = back.screenCorners();
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_NEAR(corners[1].x, 0, 1e-2f);
    EXPECT_NEAR(corners[1].y, 0, 1e-2f);
    EXPECT_NEAR(corners[3].x, 1280, 1e-2f);
    EXPECT_NEAR(corners[3].y, 720, 1e-2f);
    // A finger lands where the box is now drawn.
    engine::Button& b =
        ui::makeButton(hud, "Pause", ui::Layout::at(ui::kTopLeft, {0, -100}, {100, 100}));
    b.gameObject().GetComponent<engine::RectTransform>()->pivot = ui::kBottomLeft;
    EXPECT_EQ(ui().raycast({60 + 50, 50}, {1280, 720}), &b.gameObject());
    EXPECT_NE(ui().raycast({30, 50}, {1280, 720}), &b.gameObject());
}

}  // namespace
