#pragma once
// Input state for one frame: keys, named axes, mouse, pointers (mouse is pointer 0, each touch
// finger its own id), the accelerometer, and what platform we run on. The platform layer (or a
// test) feeds events between frames; game code only reads.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class Key {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Up,
    Down,
    Left,
    Right,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    PageUp,
    PageDown,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F11,
    Home,
    End,
    Count
};

/// Gamepad buttons, named after their place on the pad.
enum class PadButton {
    South,
    East,
    West,
    North,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftStick,
    RightStick,
    Count
};

enum class Platform { Desktop, Android, IPhone };

struct Pointer {
    int id = 0;           ///< 0 for the mouse, 1.. for touch fingers
    Vec2 position{0, 0};  ///< window pixels, origin top-left
    Vec2 delta{0, 0};     ///< movement since the last frame
    bool down = false;    ///< pressed this frame
    bool held = false;    ///< pressed now
    bool up = false;      ///< released this frame
};

class Input {
public:
    // Reading, for game code. A key pressed and released between two frames reads as held
    // for the one frame that sees its press, so a quick tap is never lost to a slow frame.
    bool GetKey(Key k) const { return held_[size_t(k)] || down_[size_t(k)]; }
    bool GetKeyDown(Key k) const { return down_[size_t(k)]; }
    bool GetKeyUp(Key k) const { return up_[size_t(k)]; }
    /// Named axis in -1..1: "Horizontal", "Vertical", "Jump", "Mouse X", "Mouse Y",
    /// "Mouse ScrollWheel". Keys and the gamepad both feed the first three.
    float GetAxis(std::string_view name) const;
    bool GetMouseButton(int button) const {
        return button >= 0 && button < 3 && (mouseHeld_[button] || mouseDown_[button]);
    }
    bool GetMouseButtonDown(int button) const {
        return button >= 0 && button < 3 && mouseDown_[button];
    }
    bool GetMouseButtonUp(int button) const {
        return button >= 0 && button < 3 && mouseUp_[button];
    }
    Vec2 mousePosition() const { return mouse_; }
    /// Pointers seen this frame: held ones and those released this frame.
    const std::vector<Pointer>& pointers() const { return pointers_; }
    /// Acceleration in units of standard gravity, device axes (x right, y up, z out of screen).
    Vec3 acceleration() const { return accel_; }
    bool hasAccelerometer() const { return hasAccel_; }
    Platform platform() const { return platform_; }
    /// Size of the window (or off-screen image) in pixels; pointers are in this space.
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 size) { screen_ = size; }
    /// Pixels along each edge of the screen that a notch or rounded corners may hide (left,
    /// top, right, bottom); zero where the whole screen is seen.
    Vec4 safeInsets() const { return safe_; }
    void setSafeInsets(Vec4 insets) { safe_ = insets; }
    bool padButton(PadButton b) const { return padHeld_[size_t(b)] || padDown_[size_t(b)]; }
    bool padButtonDown(PadButton b) const { return padDown_[size_t(b)]; }
    /// Gamepad analogue value: 0 left stick x, 1 left stick y, 2 right x, 3 right y,
    /// 4 left trigger, 5 right trigger; -1..1 (triggers 0..1), dead zone applied.
    float padAxis(int axis) const { return axis >= 0 && axis < 6 ? pad_[size_t(axis)] : 0.0f; }

    // Feeding, for the platform layer and tests.
    void setKey(Key k, bool pressed);
    void setMouseButton(int button, bool pressed);
    void setMousePosition(Vec2 p);
    void addMouseMotion(Vec2 delta) { mouseMotion_ += delta; }
    void addScroll(float amount) { scroll_ += amount; }
    void pointerDown(int id, Vec2 p);
    void pointerMove(int id, Vec2 p);
    void pointerUp(int id, Vec2 p);
    void setAxisOverride(std::string name, float value) { overrides_[std::move(name)] = value; }
    void clearAxisOverride(std::string_view name);
    void setAcceleration(Vec3 g, bool present = true) { accel_ = g, hasAccel_ = present; }
    void setPlatform(Platform p) { platform_ = p; }
    void setPadButton(PadButton b, bool pressed);
    void setPadAxis(int axis, float value);

    /// Rolls per-frame state over: called once as each frame begins, after the platform has
    /// fed that frame's events.
    void beginFrame();

private:
    static constexpr size_t kKeys = size_t(Key::Count);
    static constexpr size_t kPad = size_t(PadButton::Count);
    std::array<bool, kKeys> held_{}, down_{}, up_{}, nextDown_{}, nextUp_{};
    std::array<bool, kPad> padHeld_{}, padDown_{}, nextPadDown_{};
    std::array<float, 6> pad_{};
    std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{}, nextMouseDown_{}, nextMouseUp_{};
    Vec2 mouse_{0, 0};
    Vec2 mouseMotion_{0, 0}, frameMotion_{0, 0};
    float scroll_ = 0, frameScroll_ = 0;
    struct PointerEvent {
        enum Kind { Down, Move, Up } kind;
        int id;
        Vec2 p;
    };
    std::vector<PointerEvent> events_;
    std::vector<Pointer> pointers_;
    std::map<std::string, float, std::less<>> overrides_;
    Vec3 accel_{0, -1, 0};
    bool hasAccel_ = false;
    Platform platform_ = Platform::Desktop;
    Vec2 screen_{1280, 720};
    Vec4 safe_{0, 0, 0, 0};
};

}  // namespace engine
