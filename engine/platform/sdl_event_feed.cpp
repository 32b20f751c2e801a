/*
 * Translates one SDL event at a time into calls on Input, and into flags for whatever the window
 * itself has to do. Small lookup functions map SDL's keys, pad buttons and axes to the engine's,
 * and what has no counterpart is dropped. Between events the feed remembers which pointer id each
 * finger holds and where the right stick stands. emulateTilt() is called once per step after the
 * events, and turns that stick and the steer keys into an eased gravity vector.
 */
#include "engine/platform/sdl_event_feed.h"

#include <algorithm>
#include <cmath>

#include "engine/input/bindings.h"

namespace engine {

namespace {

// Maps by keycode, so a letter follows the keyboard's layout and not the key's place. The two
// ranges rely on Key keeping A to Z and Num0 to Num9 consecutive and in order: SDLK_c is 2 past
// SDLK_a and gives Key::A + 2.
Key keyFromSdlImpl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    switch (k) {
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        case SDLK_F1:
            return Key::F1;
        case SDLK_F2:
            return Key::F2;
        case SDLK_F3:
            return Key::F3;
        case SDLK_F4:
            return Key::F4;
        case SDLK_F5:
            return Key::F5;
        case SDLK_F11:
            return Key::F11;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        default:
            return Key::Unknown;
    }
}

// Returns false and leaves `out` unset for a button the engine has no name for, so the caller must
// test the result before using it.
bool padButtonFromSdl(Uint8 b, PadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            out = PadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = PadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = PadButton::West;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = PadButton::North;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = PadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = PadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = PadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = PadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = PadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = PadButton::DpadRight;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            out = PadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = PadButton::RightStick;
            return true;
        default:
            return false;
    }
}

// The engine's axis index, or -1 for an axis it does not use. feed() relies on 2 being the right
// stick's x, which drives the emulated tilt.
int padAxisFromSdl(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return 0;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return 1;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return 2;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return 3;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return 4;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return 5;
        default:
            return -1;
    }
}

constexpr float kMaxTiltDeg = 35.0f;
constexpr float kTiltRateDegPerS = 90.0f;       ///< leaning over
constexpr float kTiltBackRateDegPerS = 250.0f;  ///< let go, back to level: a flick of the wrist

}  // namespace

Key SdlEventFeed::keyFromSdl(SDL_Keycode k) {
    return keyFromSdlImpl(k);
}

// Flags in `result` are only ever set here, so one Result can gather a whole batch of events; the
// caller starts each batch with a fresh one.
void SdlEventFeed::feed(const SDL_Event& e, Input& input, Vec2 pointScale, Vec2 drawable,
                        Result& result) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            result.quit = true;
            result.saveNow = true;
            break;
        // A save without a quit: the app may come back from the background and go on.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_LOWMEMORY:
            result.saveNow = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED)
                result.resized = true;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED)
                result.exposed = true;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                result.quit = true;
                result.saveNow = true;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system repeats a held key as further key-downs; letting them through would flip
            // fullscreen again and again.
            if (e.key.repeat) break;
            const Key k = keyFromSdlImpl(e.key.keysym.sym);
            if (e.type == SDL_KEYDOWN && k == keyOf(Action::Fullscreen))
                result.toggleFullscreen = true;
            // The fullscreen key is passed on like the others, besides raising its flag.
            if (k != Key::Unknown) input.setKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION: {
            // SDL can also report a touch as a mouse; the finger events below already cover it,
            // and taking both would press two pointers for one finger.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Window points to framebuffer pixels: with 2 pixels per point, x = 100 becomes 200.
            const Vec2 p = Vec2(float(e.motion.x), float(e.motion.y)) * pointScale;
            input.setMousePosition(p);
            // SDL's y grows downwards; the motion's y is negated so that moving the mouse up is
            // positive, while the position keeps SDL's direction.
            input.addMouseMotion(Vec2(float(e.motion.xrel), float(-e.motion.yrel)) * pointScale);
            // Pointer 0 acts like a finger: it moves only while the left button is down, though
            // the mouse position is updated regardless.
            if (e.motion.state & SDL_BUTTON_LMASK) input.pointerMove(0, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const Vec2 p = Vec2(float(e.button.x), float(e.button.y)) * pointScale;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Buttons other than these three give -1: they still update the position but press
            // nothing.
            const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                          : e.button.button == SDL_BUTTON_RIGHT  ? 1
                          : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                 : -1;
            input.setMousePosition(p);
            if (b >= 0) input.setMouseButton(b, down);
            if (b == 0) down ? input.pointerDown(0, p) : input.pointerUp(0, p);
            break;
        }
        case SDL_MOUSEWHEEL:
            input.addScroll(e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they scale by the whole
            // drawable and not by pointScale: 0.5 on a drawable 2560 wide is pixel 1280.
            const Vec2 p(e.tfinger.x * drawable.x, e.tfinger.y * drawable.y);
            if (e.type == SDL_FINGERDOWN) {
                // The lowest pointer id not held by another finger.
                auto taken = [&](int id) {
                    for (auto& [f, used] : fingers_)
                        if (used == id) return true;
                    return false;
                };
                // Ids start at 1 because 0 is the mouse. With fingers on 1 and 2, lifting the
                // first frees 1, and the next finger down takes it.
                int id = 1;
                while (taken(id)) ++id;
                fingers_[e.tfinger.fingerId] = id;
                input.pointerDown(id, p);
            } else if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                // A move or lift from a finger whose press was not recorded never gets here, so no
                // pointer moves or rises without going down first.
                if (e.type == SDL_FINGERMOTION) {
                    input.pointerMove(it->second, p);
                } else {
                    // The id is read from the map entry, so the entry is erased only afterwards.
                    input.pointerUp(it->second, p);
                    fingers_.erase(it);
                }
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b;
            if (padButtonFromSdl(e.cbutton.button, b))
                input.setPadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int a = padAxisFromSdl(e.caxis.axis);
            // SDL's range is -32768 to 32767, so full left would come out just below -1 without
            // the clamp.
            const float v = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
            if (a >= 0) input.setPadAxis(a, v);
            // Kept because SDL reports an axis only when it changes, while emulateTilt() needs its
            // position at each step.
            if (a == 2) rightStickX_ = v;
            break;
        }
        default:
            break;
    }
}

// Moves the lean towards a target by at most what the rates allow in `dt`, so call it once per
// step, after that step's events.
void SdlEventFeed::emulateTilt(Input& input, float dt) {
    // Small stick offsets count as centred. Beyond the dead zone the value is used as it is, so
    // 0.2 asks for 7 of the 35 degrees.
    float target = std::fabs(rightStickX_) > 0.15f ? rightStickX_ : 0.0f;
    // The steer keys lean it too, so they steer in the tilt scheme as in the others.
    if (input.GetKey(Key::Z) || input.GetKey(Key::A) || input.GetKey(Key::Left)) target -= 1;
    // Keys add to the stick and the sum is then clamped: left and right together cancel out, and
    // the stick at 0.5 with a right key gives 1, not 1.5.
    if (input.GetKey(Key::X) || input.GetKey(Key::D) || input.GetKey(Key::Right)) target += 1;
    target = std::clamp(target, -1.0f, 1.0f) * kMaxTiltDeg;
    // rampAxis() works on a scale of -1 to 1, so angles and rates are divided by the maximum and
    // the result multiplied back. At these rates a full lean takes about 0.39 s and the return
    // about 0.14 s.
    tiltDeg_ = rampAxis(tiltDeg_ / kMaxTiltDeg, target / kMaxTiltDeg,
                        kTiltRateDegPerS / kMaxTiltDeg, kTiltBackRateDegPerS / kMaxTiltDeg, dt) *
               kMaxTiltDeg;
    // The vector built from this angle has length 1, in g: level gives (0, -1, 0), and 35 degrees
    // to the right about (0.57, -0.82, 0).
    const float r = glm::radians(tiltDeg_);
    // Device held flat in landscape: gravity along -y, leaning moves it into x.
    input.setAcceleration(Vec3(std::sin(r), -std::cos(r), 0), true);
}

}  // namespace engine
