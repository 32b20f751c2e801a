// A still picture is not drawn again, and a changed one always is: off-screen frames of a
// menu-like scene (a camera's plain clear and a canvas) through the GL renderer.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/platform/gl_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/ui_builder.h"
#include "tests/support/offscreen_gl_suite.h"

namespace {

namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec4;

constexpr int kW = 320, kH = 180;

// The fixture holds one small scene and the handles its tests change it through. Each test gets a
// fresh fixture, so changes made in one don't reach another.
class StillFrame : public testing_support::OffscreenGlSuite {
protected:
    void SetUp() override {
        eng_.input().setScreenSize({kW, kH});
        startScene(kW, kH, "Menu", [this](engine::Scene& s) { build(s); });
    }

    // A blue clear, a red panel left of the middle and a label right of it; one canvas unit
    // is one pixel.
    void build(engine::Scene& s) {
        auto& cam = s.CreateGameObject("Main Camera");
        cam.setTag("MainCamera");
        camera_ = &cam.AddComponent<engine::Camera>();
        camera_->clearFlags = engine::Camera::Clear::SolidColor;
        camera_->backgroundColor = {0.1f, 0.2f, 0.8f, 1};
        engine::Canvas& canvas = ui::makeCanvas(s, "Menu", {kW, kH});
        // With the canvas as large as the frame, the panel spans x 50 to 110 and the label's box
        // 160 to 300 of 320, so they never overlap and a change to one can't be hidden by the
        // other.
        panel_ = &ui::makeImage(canvas, "Panel", ui::Layout::centered({-80, 0}, {60, 40}), {},
                                {0.9f, 0.1f, 0.1f, 1});
        label_ = &ui::makeText(canvas, "Label", ui::Layout::centered({70, 0}, {140, 50}), "A", 36);
    }

    /// Runs one frame; its picture and whether it was drawn anew.
    std::vector<uint8_t> frame(bool& drawn) {
        // The output is read back whether or not the frame was drawn, so an idle frame returns
        // what the output still holds. The check is an EXPECT because gtest's ASSERT macros need a
        // void function.
        eng_.frame(1.0 / 60);
        drawn = gl_->drewLastFrame();
        std::vector<uint8_t> px;
        EXPECT_TRUE(gl_->readPixels(px));
        return px;
    }

    // Set by build() and owned by the scene; null until the scene has been built.
    engine::Camera* camera_ = nullptr;
    engine::Image* panel_ = nullptr;
    engine::Text* label_ = nullptr;
};

TEST_F(StillFrame, IdleFramesKeepThePictureAndAnyVisibleChangeIsDrawnAtOnce) {
    bool drawn = false;
    std::vector<uint8_t> shown = frame(drawn);
    ASSERT_TRUE(drawn) << "the first frame is drawn";

    // The changes add up, so their order matters: the panel is moved and recoloured before it is
    // hidden, as neither would show afterwards. The output size comes last; at 160 by 120/2 pixels
    // and so on the buffers would differ in length alone.
    const struct {
        const char* what;
        std::function<void()> change;
        bool shows = true;  ///< the picture differs (a new preset may draw the same one)
    } cases[] = {
        {"a label's text", [&] { label_->text = "Wq7"; }},
        {"a panel moved",
         [&] {
             // The panel is 40 high, so a move of 30 leaves 10 rows overlapping and changes a
             // strip 30 high at either end.
             panel_->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition +=
                 Vec2(0, 30);
         }},
        {"a panel's colour",
         [&] {
             panel_->color = {0.1f, 0.9f, 0.1f, 1};
         }},
        {"a panel hidden", [&] { panel_->gameObject().SetActive(false); }},
        {"the clear colour",
         [&] {
             camera_->backgroundColor = {0.9f, 0.8f, 0.1f, 1};
         }},
        {"the graphics quality", [&] { quality().setLevel(0); }, false},
        {"the output size", [&] { gl_->setOffscreenOutput(kW / 2, kH / 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Idle frames come before each change, so they also check that the previous change was
        // drawn once and then settled.
        for (int i = 0; i < 3; ++i) {
            const std::vector<uint8_t> again = frame(drawn);
            EXPECT_FALSE(drawn) << "idle frame " << i << " is drawn again";
            EXPECT_TRUE(again == shown) << "the last picture stays in the output";
        }
        c.change();
        const std::vector<uint8_t> next = frame(drawn);
        EXPECT_TRUE(drawn);
        if (c.shows) {
            EXPECT_TRUE(next != shown) << "the change shows in the picture";
        }
        // Taken over even where the picture need not differ, so the next idle frames compare with
        // the latest drawing.
        shown = next;
    }
}

// Nothing moves during the loop, yet each frame must be drawn: the mesh alone rules out keeping
// the picture.
TEST_F(StillFrame, AWorldWithObjectsInItIsDrawnEveryFrame) {
    auto& box = eng_.scene().CreateGameObject("Box");
    box.transform().setPosition({0, 0, 5});
    box.AddComponent<engine::MeshRenderer>(engine::mesh_kit::box(engine::Vec3(1)),
                                           engine::Material::make("red", {0.9f, 0.1f, 0.1f, 1}));
    bool drawn = false;
    std::vector<uint8_t> before = frame(drawn);
    for (int i = 0; i < 3; ++i) {
        frame(drawn);
        EXPECT_TRUE(drawn) << i;
    }
    box.transform().setPosition({1.5f, 0, 5});
    // This call also refreshes the flag that the next line checks.
    EXPECT_TRUE(frame(drawn) != before) << "the box moved on screen";
    EXPECT_TRUE(drawn);
}

}  // namespace
