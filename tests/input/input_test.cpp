// Keys, pad buttons and mouse buttons between frames: a press and release that both fall
// between two frames is seen for one frame, by the held state as well as by the edges.

#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::Input;

TEST(InputTaps, APressAndReleaseWithinOneFrameReadsAsHeldForThatFrameOnly) {
    struct Case {
        const char* what;
        std::function<void(Input&, bool)> set;
        std::function<bool(const Input&)> held;
    };
    const Case cases[] = {
        {"arrow key", [](Input& in, bool on) { in.setKey(engine::Key::Right, on); },
         [](const Input& in) { return in.GetKey(engine::Key::Right); }},
        {"letter key", [](Input& in, bool on) { in.setKey(engine::Key::W, on); },
         [](const Input& in) { return in.GetKey(engine::Key::W); }},
        {"pad d-pad", [](Input& in, bool on) { in.setPadButton(engine::PadButton::DpadLeft, on); },
         [](const Input& in) { return in.padButton(engine::PadButton::DpadLeft); }},
        {"mouse button", [](Input& in, bool on) { in.setMouseButton(0, on); },
         [](const Input& in) { return in.GetMouseButton(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input in;
        in.beginFrame();
        c.set(in, true);
        c.set(in, false);
        in.beginFrame();
        EXPECT_TRUE(c.held(in)) << "the tap is seen";
        in.beginFrame();
        EXPECT_FALSE(c.held(in)) << "and only once";

        // A press held over several frames reads as held until the frame after its release.
        c.set(in, true);
        in.beginFrame();
        in.beginFrame();
        EXPECT_TRUE(c.held(in));
        c.set(in, false);
        in.beginFrame();
        EXPECT_FALSE(c.held(in));
    }
}

TEST(InputTaps, ATapGivesBothEdgesAndTheAxisInTheSameFrame) {
    Input in;
    in.setKey(engine::Key::Left, true);
    in.setKey(engine::Key::Left, false);
    in.beginFrame();
    EXPECT_TRUE(in.GetKeyDown(engine::Key::Left));
    EXPECT_TRUE(in.GetKeyUp(engine::Key::Left));
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), -1.0f);
    in.beginFrame();
    EXPECT_FALSE(in.GetKeyDown(engine::Key::Left));
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.0f);
}

}  // namespace
