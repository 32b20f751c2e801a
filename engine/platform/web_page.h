#pragma once
// The page's input for engine::Input: each touch as its own pointer (the lowest id from 1 not
// held by another touch), the mouse as pointer 0, keys by their place on the keyboard,
// gamepads through the browser's Gamepad API, and the device's orientation as the gravity
// the accelerometer would report. Coordinates are canvas pixels, origin top-left.

#include <array>
#include <map>
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class WebInput {
public:
    /// Listens on the page (`canvas` for pointers) and tells `input` which device it is on.
    void attach(Input& input, const char* canvas);
    /// The canvas's size in pixels: page coordinates are scaled to it.
    void setCanvasPixels(Vec2 pixels);
    /// Once a frame, before it: samples the gamepads.
    void pump(Input& input, float dt);
    /// True once after the page went to the background.
    bool takeHidden();

    /// Gravity in the screen's axes (x right, y up, z out of the screen, units of g) for a
    /// device at the page's orientation angles (degrees) with its screen turned by
    /// `screenAngle` degrees.
    static Vec3 gravityFromOrientation(double beta, double gamma, int screenAngle);
    /// The engine's key for a keyboard event's `code` ("KeyA", "ArrowUp", ...).
    static Key keyFromCode(const std::string& code);

    // For the page's callbacks.
    void touch(int eventType, long identifier, Vec2 cssPoint);
    void mouse(int eventType, int button, Vec2 cssPoint);
    void key(const std::string& code, bool down);
    void orientation(double beta, double gamma, bool valid);
    void hide(bool hidden);

private:
    /// Reads the first connected pad of the standard layout; false when there is none.
    bool samplePad(Input& input);

    Input* input_ = nullptr;
    Vec2 scale_{1, 1};
    const char* canvas_ = "#canvas";
    std::map<long, int> touches_;  // page touch identifier -> pointer id 1..
    std::array<bool, 17> padButtons_{};
    bool padPlayed_ = false;  // a pad's state was last given to the input
    bool hidden_ = false;
};

/// Opens a link in a new tab; a store link of the phone's own kind opens the store's web page.
bool openWebLink(const std::string& url);

}  // namespace engine
