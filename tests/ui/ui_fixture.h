#pragma once
// A scene with nothing in it and a 1280x720 window, for building UI trees in tests. At the
// default reference resolution one canvas unit is one pixel; canvas y points up, window y
// down, so px() turns a canvas point into the window pixel a finger would touch.

#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "tests/support/headless_engine.h"

namespace testing_support {

class UiFixture : public HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Ui", [](engine::Scene&) {});
        input().setScreenSize({1280, 720});
    }
    engine::UiSystem& ui() { return scene().service<engine::UiSystem>(); }
    static engine::Vec2 px(engine::Vec2 canvasPoint) {
        return {canvasPoint.x, 720 - canvasPoint.y};
    }
    /// A UI object centred at a canvas point, `size` units square.
    static engine::ui::Layout box(engine::Vec2 centre, float size = 100) {
        engine::ui::Layout l =
            engine::ui::Layout::at(engine::ui::kBottomLeft, centre, {size, size});
        l.pivot = engine::ui::kCenter;
        return l;
    }
    /// Draw list for the current window.
    engine::UiDrawList draw() {
        engine::UiDrawList list;
        ui().buildDrawList(input().screenSize(), list);
        return list;
    }
};

}  // namespace testing_support
