/*
 * Owns the SDL window, its GL context, the open gamepads and an accelerometer if there is one.
 * open() must succeed before the other calls; after that pumpEvents() drains SDL's queue once per
 * step, passing each event through SdlEventFeed to Input. Requests the main loop has to answer,
 * such as a resize or a save, are latched in State until the matching take function reads and
 * clears them.
 */
#include "engine/platform/sdl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/platform_run.h"
#include "engine/platform/sdl_event_feed.h"

namespace engine {

namespace {
constexpr float kStandardGravity = 9.80665f;  // m/s^2 per g
}  // namespace

// Goes by SDL's name for the system; any name other than these two counts as a desktop.
Platform hostPlatform() {
    const std::string_view os = SDL_GetPlatform();
    return os == "Android" ? Platform::Android : os == "iOS" ? Platform::IPhone : Platform::Desktop;
}

// The handles stay null until open() makes them, which is how the destructor knows what there is
// to release.
struct SdlWindow::State {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    SDL_Sensor* accel = nullptr;
    bool fullscreen = false;
    bool resized = false;
    bool saveRequested = false;
    bool exposed = false;
    SdlEventFeed feed;
    bool sdlUp = false;
};

SdlWindow::SdlWindow() : s_(std::make_unique<State>()) {}

// Also cleans up after an open() that failed halfway. Handles go before the subsystems they belong
// to, and the context before its window.
SdlWindow::~SdlWindow() {
    for (auto& [id, p] : s_->pads) SDL_GameControllerClose(p);
    if (s_->accel) SDL_SensorClose(s_->accel);
    if (s_->gl) SDL_GL_DeleteContext(s_->gl);
    if (s_->window) SDL_DestroyWindow(s_->window);
    if (s_->sdlUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

bool SdlWindow::open(const Config& c, std::string& error) {
    // Stops SDL from turning touches into mouse events and the reverse, so each press arrives
    // once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        error = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    // Set only after the init succeeded, so the destructor does not quit subsystems that were
    // never started.
    s_->sdlUp = true;
    // SDL reads these attributes while creating the window and context, so they must be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    s_->window = SDL_CreateWindow(
        c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, c.width, c.height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s_->window) {
        error = std::string("SDL window: ") + SDL_GetError();
        return false;
    }
    s_->gl = SDL_GL_CreateContext(s_->window);
    if (!s_->gl) {
        error = std::string("GL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(s_->window, s_->gl);
    // Adaptive vsync where the driver has it, else plain vsync.
    if (c.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    // Takes the first accelerometer. If there is none, accel stays null and pumpEvents() emulates
    // the tilt instead.
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            s_->accel = SDL_SensorOpen(i);
            break;
        }
    logInfo("platform",
            std::string("window on ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

Vec2 SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s_->window, &w, &h);
    return {float(w), float(h)};
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(s_->window);
}

void SdlWindow::toggleFullscreen() {
    s_->fullscreen = !s_->fullscreen;
    SDL_SetWindowFullscreen(s_->window, s_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Raised here directly, so the next takeResized() reports the change without waiting for SDL's
    // own event.
    s_->resized = true;
}

// Reading clears the flag, so each request is acted on once; several raised before the read count
// as one.
bool SdlWindow::takeSaveRequest() {
    const bool r = s_->saveRequested;
    s_->saveRequested = false;
    return r;
}

bool SdlWindow::takeExposed() {
    const bool r = s_->exposed;
    s_->exposed = false;
    return r;
}

bool SdlWindow::takeResized() {
    const bool r = s_->resized;
    s_->resized = false;
    return r;
}

// Returns false once a quit was asked for, but still handles the rest of the queue and updates
// Input first.
bool SdlWindow::pumpEvents(Input& input, float dt) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(s_->window, &ww, &wh);
    const Vec2 px = drawableSize();
    // Mouse coordinates come in window points: pointers live in framebuffer pixels.
    const Vec2 scale(px.x / float(std::max(1, ww)), px.y / float(std::max(1, wh)));
    SDL_Event e;
    SdlEventFeed::Result r;
    while (SDL_PollEvent(&e)) {
        // For an added pad `which` is a device index, for a removed one the instance id. The map
        // is therefore keyed by the instance id, which stays with the pad while it is connected.
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                s_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
            if (auto it = s_->pads.find(e.cdevice.which); it != s_->pads.end()) {
                SDL_GameControllerClose(it->second);
                s_->pads.erase(it);
            }
        }
        s_->feed.feed(e, input, scale, px, r);
    }
    if (r.toggleFullscreen) toggleFullscreen();
    // Only ever raised here: a flag the loop has not taken yet survives a later pump without such
    // an event.
    if (r.resized) s_->resized = true;
    if (r.exposed) s_->exposed = true;
    if (r.saveNow) s_->saveRequested = true;
    input.setScreenSize(px);
    input.setPlatform(hostPlatform());

    if (s_->accel) {
        // SDL reports m/s^2; dividing by gravity gives g, the unit emulateTilt() uses too. If the
        // read fails, Input keeps its previous acceleration.
        float d[3] = {0, 0, 0};
        if (SDL_SensorGetData(s_->accel, d, 3) == 0)
            input.setAcceleration(Vec3(d[0], d[1], d[2]) / kStandardGravity, true);
    } else {
        s_->feed.emulateTilt(input, dt);
    }
    return !r.quit;
}

}  // namespace engine
