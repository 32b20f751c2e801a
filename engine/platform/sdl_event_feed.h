#pragma once
// Turns SDL events into engine::Input: keys, the mouse as pointer 0 (in framebuffer pixels),
// each touch finger as its own pointer (the lowest id from 1 not held by another finger),
// gamepad buttons and axes; and, without an accelerometer, the emulated desktop tilt (the
// right stick's x, or holding Z / X, leans the device up to 35 degrees at 90 degrees a second).

#include <SDL.h>

#include <map>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class SdlEventFeed {
public:
    /// What the window has to act on after an event.
    struct Result {
        bool quit = false;  ///< the window was closed, or the system is ending the app
        bool toggleFullscreen = false;
        bool resized = false;
        /// The window's picture may have been lost (uncovered, restored): draw the next frame.
        bool exposed = false;
        /// The app is going to the background (a phone), where it may be ended without another
        /// word: save the progress now.
        bool saveNow = false;
    };

    /// `pointScale`: framebuffer pixels per window point; `drawable`: framebuffer pixels.
    void feed(const SDL_Event& e, Input& input, Vec2 pointScale, Vec2 drawable, Result& result);
    /// Sets the emulated accelerometer, eased over `dt` seconds.
    void emulateTilt(Input& input, float dt);
    static Key keyFromSdl(SDL_Keycode k);
    /// Fingers down now.
    size_t fingersDown() const { return fingers_.size(); }

private:
    std::map<SDL_FingerID, int> fingers_;  // SDL finger -> pointer id 1..
    float tiltDeg_ = 0;
    float rightStickX_ = 0;
};

}  // namespace engine
