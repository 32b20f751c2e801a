/*
 * Turns browser events into calls on the engine's Input. The static callbacks get the WebInput as
 * their user pointer and pass touches, mouse, keys, orientation and visibility to its methods,
 * which scale page coordinates to canvas pixels and translate identifiers, buttons and key codes.
 * Events arrive whenever the browser sends them, but gamepads have to be polled, so pump()
 * compares each pad's buttons with the last known state. attach() comes first, since the event
 * methods that feed Input do nothing without one, and setCanvasPixels() has to follow each change
 * of the canvas size. The platform guess and the opening of links stand apart from this flow.
 */
#include "engine/platform/web_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/platform_run.h"

namespace engine {

namespace {

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* in = static_cast<WebInput*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did nothing. Without this check, a second finger
        // landing would start the first one again.
        if (!t.isChanged) continue;
        in->touch(type, t.identifier, Vec2(float(t.targetX), float(t.targetY)));
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    static_cast<WebInput*>(user)->mouse(type, e->button,
                                        Vec2(float(e->targetX), float(e->targetY)));
    return EM_FALSE;
}

// Returning true keeps the browser from acting on the key, such as scrolling on an arrow or moving
// the focus on Tab. Keys the engine does not know are left to the browser.
EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    if (e->repeat) return EM_TRUE;
    const std::string code = e->code;
    if (WebInput::keyFromCode(code) == Key::Unknown) return EM_FALSE;
    static_cast<WebInput*>(user)->key(code, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

EM_BOOL onOrientation(int, const EmscriptenDeviceOrientationEvent* e, void* user) {
    static_cast<WebInput*>(user)->orientation(e->beta, e->gamma, true);
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebInput*>(user)->hide(e->hidden != 0);
    return EM_FALSE;
}

// The standard layout's buttons in the engine's names (6 and 7 are the triggers: axes).
constexpr int kButton[17] = {int(PadButton::South),
                             int(PadButton::East),
                             int(PadButton::West),
                             int(PadButton::North),
                             int(PadButton::LeftShoulder),
                             int(PadButton::RightShoulder),
                             -1,
                             -1,
                             int(PadButton::Back),
                             int(PadButton::Start),
                             int(PadButton::LeftStick),
                             int(PadButton::RightStick),
                             int(PadButton::DpadUp),
                             int(PadButton::DpadDown),
                             int(PadButton::DpadLeft),
                             int(PadButton::DpadRight),
                             -1};

// The older window.orientation can be negative, such as -90 where the newer property says 270; the
// sine and cosine taken of the angle later make both the same.
int screenAngle() {
    return EM_ASM_INT({
        if (typeof screen != 'undefined' && screen.orientation) return screen.orientation.angle;
        return typeof window != 'undefined' && window.orientation ? window.orientation : 0;
    });
}

}  // namespace

// The kinds are 0 for no touch, 2 for touch with an Apple user agent and 1 for other touch
// devices, so a laptop with a touch screen counts as Android.
Platform hostPlatform() {
    // A touch screen is played as on a phone: pedals under the thumbs, tilt to steer. An iPad
    // says it is a Mac, but a Mac has no touch screen.
    // clang-format off
    const int kind = EM_ASM_INT({
        const touch = (navigator.maxTouchPoints || 0) > 0 || ('ontouchstart' in window);
        if (!touch) return 0;
        return /iPhone|iPad|iPod|Macintosh/.test(navigator.userAgent) ? 2 : 1;
    });
    // clang-format on
    return kind == 2 ? Platform::IPhone : kind == 1 ? Platform::Android : Platform::Desktop;
}

// The browser keeps `this`, and canvas_ keeps the bare pointer, so both this object and the
// selector string must outlive the listening and the object must not move.
void WebInput::attach(Input& input, const char* canvas) {
    input_ = &input;
    canvas_ = canvas;
    input.setPlatform(hostPlatform());
    emscripten_set_touchstart_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_FALSE, onMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_FALSE, onMouse);
    // Releases are heard on the whole window, so a button let go outside the canvas does not stay
    // down.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_deviceorientation_callback(this, EM_FALSE, onOrientation);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
}

void WebInput::setCanvasPixels(Vec2 pixels) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(canvas_, &cssW, &cssH);
    // A canvas 2560 pixels wide shown at 1280 CSS pixels gives a scale of 2, so a touch at x 100
    // lands at 200. A canvas without a size keeps the scale at 1 instead of dividing by zero.
    scale_ =
        Vec2(cssW > 0 ? pixels.x / float(cssW) : 1.0f, cssH > 0 ? pixels.y / float(cssH) : 1.0f);
}

void WebInput::touch(int type, long identifier, Vec2 css) {
    if (!input_) return;
    const Vec2 p = css * scale_;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        auto taken = [&](int id) {
            for (auto& [t, used] : touches_)
                if (used == id) return true;
            return false;
        };
        // Browser identifiers can be any number, so the lowest free id is used. With fingers 1 and
        // 2 down, lifting the first frees 1 for the next finger while the other stays 2.
        int id = 1;
        while (taken(id)) ++id;
        touches_[identifier] = id;
        input_->pointerDown(id, p);
        return;
    }
    auto it = touches_.find(identifier);
    // Touches already ended by hide() are no longer in the map, so their late moves and releases
    // stop here.
    if (it == touches_.end()) return;
    if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        input_->pointerMove(it->second, p);
    } else {
        // Reached for both touchend and touchcancel: a touch the browser takes away is released
        // like a lifted one.
        input_->pointerUp(it->second, p);
        touches_.erase(it);
    }
}

void WebInput::mouse(int type, int button, Vec2 css) {
    if (!input_) return;
    const Vec2 p = css * scale_;
    // The page's buttons: 0 left, 1 middle, 2 right; the engine's: 0 left, 1 right, 2 middle.
    const int b = button == 0 ? 0 : button == 2 ? 1 : button == 1 ? 2 : -1;
    input_->setMousePosition(p);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        if (input_->GetMouseButton(0)) input_->pointerMove(0, p);
        return;
    }
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    // Since releases come from the whole window, one may arrive for a press that never began on
    // the canvas; a button already in the reported state is skipped, so pointer 0 gets no stray
    // release.
    if (b < 0 || input_->GetMouseButton(b) == down) return;
    input_->setMouseButton(b, down);
    if (b == 0) down ? input_->pointerDown(0, p) : input_->pointerUp(0, p);
}

void WebInput::key(const std::string& code, bool down) {
    if (!input_) return;
    const Key k = keyFromCode(code);
    if (k != Key::Unknown) input_->setKey(k, down);
}

void WebInput::orientation(double beta, double gamma, bool valid) {
    if (!input_ || !valid) return;
    input_->setAcceleration(gravityFromOrientation(beta, gamma, screenAngle()), true);
}

void WebInput::hide(bool hidden) {
    if (hidden && !hidden_) {
        // Whatever was held stays held no more: the page may never hear the release.
        for (auto& [t, id] : touches_) input_->pointerUp(id, Vec2(-1, -1));
        touches_.clear();
    }
    // The flag stays set when the page comes back, until takeHidden() reads it, so a short trip to
    // the background between two frames is not missed.
    hidden_ = hidden_ || hidden;
}

bool WebInput::takeHidden() {
    const bool was = hidden_;
    hidden_ = false;
    return was;
}

// Lying flat, beta and gamma 0 give (0, 0, -1): gravity points into the screen. Upright in
// portrait, beta 90 gives (0, -1, 0). In landscape with angle 90 and gamma -90, the device's x is
// -1, and the turn by the screen's angle makes it (0, -1, 0) again, so down stays down on the
// screen.
Vec3 WebInput::gravityFromOrientation(double beta, double gamma, int angle) {
    const double b = beta * M_PI / 180.0, g = gamma * M_PI / 180.0;
    // Gravity in the device's own axes for a device turned by beta about its x axis, then by
    // gamma about its y axis.
    const double dx = std::cos(b) * std::sin(g), dy = -std::sin(b), dz = -std::cos(b) * std::cos(g);
    // The screen turned by `angle` against the device (90: landscape, top to the left).
    const double a = angle * M_PI / 180.0;
    const double sx = dx * std::cos(a) - dy * std::sin(a);
    const double sy = dx * std::sin(a) + dy * std::cos(a);
    return Vec3(float(sx), float(sy), float(dz));
}

// Letters and digits are found by offset, "KeyC" being Key::A plus 2, so the Key enum must keep A
// to Z and Num0 to Num9 consecutive and in order.
Key WebInput::keyFromCode(const std::string& code) {
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return Key(int(Key::A) + (code[3] - 'A'));
    if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9')
        return Key(int(Key::Num0) + (code[5] - '0'));
    static const std::map<std::string, Key> named = {
        {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},
        {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right},
        {"Space", Key::Space},
        {"Enter", Key::Return},
        {"NumpadEnter", Key::Return},
        {"Escape", Key::Escape},
        {"Backspace", Key::Backspace},
        {"Tab", Key::Tab},
        {"PageUp", Key::PageUp},
        {"PageDown", Key::PageDown},
        {"ShiftLeft", Key::LeftShift},
        {"ShiftRight", Key::RightShift},
        {"ControlLeft", Key::LeftCtrl},
        {"ControlRight", Key::RightCtrl},
        {"F1", Key::F1},
        {"F2", Key::F2},
        {"F3", Key::F3},
        {"F4", Key::F4},
        {"F5", Key::F5},
        {"F11", Key::F11},
        {"Home", Key::Home},
        {"End", Key::End},
    };
    auto it = named.find(code);
    return it == named.end() ? Key::Unknown : it->second;
}

void WebInput::pump(Input& input, float) {
    bool played = false;
    // The sampling call takes the snapshot that samplePad() then reads, so it has to come first in
    // each frame.
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) played = samplePad(input);
    // The clearing below runs once, on the first frame without a pad after one had played;
    // otherwise a button held at that moment would stay pressed.
    if (played || !padPlayed_) return;
    // The pad went away (unplugged, out of battery): nothing it held stays held.
    padPlayed_ = false;
    for (size_t b = 0; b < padButtons_.size(); ++b) {
        if (padButtons_[b] && kButton[b] >= 0) input.setPadButton(PadButton(kButton[b]), false);
        padButtons_[b] = false;
    }
    for (int a = 0; a < 6; ++a) input.setPadAxis(a, 0);
}

bool WebInput::samplePad(Input& input) {
    const int pads = emscripten_get_num_gamepads();
    for (int i = 0; i < pads; ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected)
            continue;
        // Other mappings number their buttons in their own way, so kButton would not fit them.
        if (std::strcmp(pad.mapping, "standard") != 0) continue;
        for (int b = 0; b < 17 && b < pad.numButtons; ++b) {
            const bool held = pad.digitalButton[b] != 0;
            // Buttons are passed on only when they change, whereas the axes are set anew each
            // frame.
            if (kButton[b] >= 0 && held != padButtons_[size_t(b)])
                input.setPadButton(PadButton(kButton[b]), held);
            padButtons_[size_t(b)] = held;
        }
        for (int a = 0; a < 4 && a < pad.numAxes; ++a) input.setPadAxis(a, float(pad.axis[a]));
        // The triggers are buttons 6 and 7 to the browser. Their analog values become axes 4 and
        // 5, after the four stick axes, and kButton holds -1 for them so they are not reported as
        // buttons too.
        if (pad.numButtons > 7) {
            input.setPadAxis(4, float(pad.analogButton[6]));
            input.setPadAxis(5, float(pad.analogButton[7]));
        }
        padPlayed_ = true;
        return true;  // the first pad plays
    }
    return false;
}

bool openWebLink(const std::string& url) {
    // A desktop browser has no handler for a phone's store links: their web pages open instead.
    std::string target = url;
    const std::string market = "market://";
    // Only the scheme is swapped: what follows it, such as "details?id=x", is kept as it is. Links
    // of other kinds pass unchanged.
    if (target.compare(0, market.size(), market) == 0)
        target = "https://play.google.com/store/apps/" + target.substr(market.size());
    const int opened = EM_ASM_INT(
        {
            const w = window.open(UTF8ToString($0), '_blank', 'noopener');
            return 1;
        },
        target.c_str());
    logInfo("platform", "opened " + target + " in a new tab");
    return opened != 0;
}

}  // namespace engine
