#include "engine/platform/sdl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {

namespace {

Key keyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    switch (k) {
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftCtrl;
        case SDLK_RCTRL: return Key::RightCtrl;
        case SDLK_F1: return Key::F1;
        case SDLK_F2: return Key::F2;
        case SDLK_F3: return Key::F3;
        case SDLK_F4: return Key::F4;
        case SDLK_F5: return Key::F5;
        case SDLK_F11: return Key::F11;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        default: return Key::Unknown;
    }
}

bool padButtonFromSdl(Uint8 b, PadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = PadButton::South; return true;
        case SDL_CONTROLLER_BUTTON_B: out = PadButton::East; return true;
        case SDL_CONTROLLER_BUTTON_X: out = PadButton::West; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = PadButton::North; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = PadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = PadButton::RightStick; return true;
        default: return false;
    }
}

int padAxisFromSdl(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return 0;
        case SDL_CONTROLLER_AXIS_LEFTY: return 1;
        case SDL_CONTROLLER_AXIS_RIGHTX: return 2;
        case SDL_CONTROLLER_AXIS_RIGHTY: return 3;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return 4;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return 5;
        default: return -1;
    }
}

constexpr float kStandardGravity = 9.80665f;  // m/s^2 per g
constexpr float kMaxTiltDeg = 35.0f;
constexpr float kTiltRateDegPerS = 90.0f;

}  // namespace

struct SdlWindow::State {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    std::map<SDL_FingerID, int> fingers;  // SDL finger -> pointer id 1..
    SDL_Sensor* accel = nullptr;
    bool fullscreen = false;
    bool resized = false;
    float tiltDeg = 0;
    float rightStickX = 0;
    bool sdlUp = false;
};

SdlWindow::SdlWindow() : s_(std::make_unique<State>()) {}

SdlWindow::~SdlWindow() {
    for (auto& [id, p] : s_->pads) SDL_GameControllerClose(p);
    if (s_->accel) SDL_SensorClose(s_->accel);
    if (s_->gl) SDL_GL_DeleteContext(s_->gl);
    if (s_->window) SDL_DestroyWindow(s_->window);
    if (s_->sdlUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

bool SdlWindow::open(const Config& c, std::string& error) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        error = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    s_->sdlUp = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    s_->window = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, c.width, c.height,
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
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            s_->accel = SDL_SensorOpen(i);
            break;
        }
    logInfo("platform", std::string("window on ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

Vec2 SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s_->window, &w, &h);
    return {float(w), float(h)};
}

void SdlWindow::swap() { SDL_GL_SwapWindow(s_->window); }

void SdlWindow::toggleFullscreen() {
    s_->fullscreen = !s_->fullscreen;
    SDL_SetWindowFullscreen(s_->window, s_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s_->resized = true;
}

bool SdlWindow::takeResized() {
    const bool r = s_->resized;
    s_->resized = false;
    return r;
}

bool SdlWindow::pumpEvents(Input& input, float dt) {
    bool open = true;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(s_->window, &ww, &wh);
    const Vec2 px = drawableSize();
    // Mouse coordinates come in window points: pointers live in framebuffer pixels.
    const Vec2 scale(px.x / float(std::max(1, ww)), px.y / float(std::max(1, wh)));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    s_->resized = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                const Key k = keyFromSdl(e.key.keysym.sym);
                if (e.type == SDL_KEYDOWN && k == Key::F11) toggleFullscreen();
                if (k != Key::Unknown) input.setKey(k, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                const Vec2 p = Vec2(float(e.motion.x), float(e.motion.y)) * scale;
                input.setMousePosition(p);
                input.addMouseMotion(Vec2(float(e.motion.xrel), float(-e.motion.yrel)) * scale);
                if (e.motion.state & SDL_BUTTON_LMASK) input.pointerMove(0, p);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                const Vec2 p = Vec2(float(e.button.x), float(e.button.y)) * scale;
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                            : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
                input.setMousePosition(p);
                if (b >= 0) input.setMouseButton(b, down);
                if (b == 0) down ? input.pointerDown(0, p) : input.pointerUp(0, p);
                break;
            }
            case SDL_MOUSEWHEEL: input.addScroll(e.wheel.preciseY); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Vec2 p(e.tfinger.x * px.x, e.tfinger.y * px.y);
                if (e.type == SDL_FINGERDOWN) {
                    // The lowest pointer id not held by another finger.
                    auto taken = [&](int id) {
                        for (auto& [f, used] : s_->fingers)
                            if (used == id) return true;
                        return false;
                    };
                    int id = 1;
                    while (taken(id)) ++id;
                    s_->fingers[e.tfinger.fingerId] = id;
                    input.pointerDown(id, p);
                } else if (auto it = s_->fingers.find(e.tfinger.fingerId); it != s_->fingers.end()) {
                    if (e.type == SDL_FINGERMOTION) {
                        input.pointerMove(it->second, p);
                    } else {
                        input.pointerUp(it->second, p);
                        s_->fingers.erase(it);
                    }
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    s_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = s_->pads.find(e.cdevice.which); it != s_->pads.end()) {
                    SDL_GameControllerClose(it->second);
                    s_->pads.erase(it);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                PadButton b;
                if (padButtonFromSdl(e.cbutton.button, b)) input.setPadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                const int a = padAxisFromSdl(e.caxis.axis);
                const float v = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
                if (a >= 0) input.setPadAxis(a, v);
                if (a == 2) s_->rightStickX = v;
                break;
            }
            default: break;
        }
    }
    input.setScreenSize(px);
    const std::string_view os = SDL_GetPlatform();
    input.setPlatform(os == "Android" ? Platform::Android : os == "iOS" ? Platform::IPhone : Platform::Desktop);

    if (s_->accel) {
        float d[3] = {0, 0, 0};
        if (SDL_SensorGetData(s_->accel, d, 3) == 0)
            input.setAcceleration(Vec3(d[0], d[1], d[2]) / kStandardGravity, true);
    } else {
        float target = std::fabs(s_->rightStickX) > 0.15f ? s_->rightStickX : 0.0f;
        if (input.GetKey(Key::Q)) target -= 1;
        if (input.GetKey(Key::E)) target += 1;
        target = std::clamp(target, -1.0f, 1.0f) * kMaxTiltDeg;
        s_->tiltDeg = moveTowards(s_->tiltDeg, target, kTiltRateDegPerS * dt);
        const float r = glm::radians(s_->tiltDeg);
        // Device held flat in landscape: gravity along -y, leaning moves it into x.
        input.setAcceleration(Vec3(std::sin(r), -std::cos(r), 0), true);
    }
    return open;
}

}  // namespace engine
