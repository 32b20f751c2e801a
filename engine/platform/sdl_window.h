#pragma once
// The SDL window with its GL 3.3 core context: resizable, high-DPI aware, vsync, F11 toggles
// fullscreen. Its event pump feeds engine::Input: keys, the mouse as pointer 0, touch fingers
// as pointers 1.., gamepads through SDL's controller API, and the accelerometer.
//
// Desktop tilt: without an accelerometer sensor, tilt is emulated and reported as present.
// The right stick's x axis, or holding Q (left) / E (right), leans the device up to 35
// degrees about its long axis, easing at 90 degrees per second back and forth.

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Input;

class SdlWindow {
public:
    struct Config {
        std::string title = "Switchback";
        int width = 1280;  ///< window points
        int height = 720;  ///< window points
        bool vsync = true;
    };

    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Opens the window and makes its context current; false and `error` when it cannot.
    bool open(const Config& config, std::string& error);
    /// Feeds this frame's events to `input`; `dt` (seconds) eases the emulated tilt.
    /// Returns false once the window was asked to close.
    bool pumpEvents(Input& input, float dt);
    void swap();
    /// Framebuffer size in pixels (larger than the window's points on high-DPI screens).
    Vec2 drawableSize() const;
    void toggleFullscreen();
    /// True once after the framebuffer size changed.
    bool takeResized();
    /// True once after the window's shown picture may have been lost (uncovered, restored,
    /// shown again): the next frame must be drawn even if nothing in it changed.
    bool takeExposed();
    /// True once after the window closed or the app went to the background or is being ended:
    /// the progress is to be saved at once.
    bool takeSaveRequest();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace engine
