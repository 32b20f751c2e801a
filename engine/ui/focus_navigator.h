#pragma once
// Menus without a pointer. Arrow keys, Tab (Shift+Tab back) and a gamepad's d-pad or left
// stick move a visible focus between the buttons a tap could press right now: those whose
// centre is not covered by anything else, so a dialog's backdrop leaves only the dialog's own
// buttons. Enter, Space or the pad's A press the focused button through the same path a finger
// takes; Escape or the pad's B press the first of `backButtons` a tap could reach. The focus
// frame shows from the first navigation key (or press key) until the next touch or click; a
// press key only presses once the frame shows.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Button;
class Canvas;
class RectTransform;

class FocusNavigator final : public Component {
public:
    /// Pressed by the back key, the first one that can be reached; empty: the key is left to
    /// the scene's own components.
    std::vector<GameObject*> backButtons;
    /// Stick deflection that counts as a push, 0..1.
    float stickThreshold = 0.5f;
    /// Seconds a held direction waits before it repeats, then between repeats.
    float repeatDelaySeconds = 0.45f;
    float repeatSeconds = 0.18f;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    /// The focused button's object; null when nothing is focused.
    GameObject* focused() const { return focused_; }
    /// Whether the focus frame is shown.
    bool focusVisible() const { return visible_; }
    /// Buttons a tap could press now, in reading order (top to bottom, left to right).
    std::vector<Button*> reachableButtons() const;
    /// Moves the focus to the nearest reachable button in a window direction (y down).
    void moveFocus(Vec2 direction);
    /// Moves the focus `step` buttons on in reading order, wrapping.
    void focusNext(int step);
    /// Presses the focused button as a finger would; false when nothing could be pressed.
    bool pressFocused();

private:
    bool reachable(const Button& b) const;
    Vec2 centreOf(const GameObject& g) const;
    void ensureFocus(const std::vector<Button*>& now);
    void placeFrame();

    GameObject* focused_ = nullptr;
    bool visible_ = false;
    Canvas* frameCanvas_ = nullptr;
    RectTransform* frame_ = nullptr;
    Vec2 heldDir_{0, 0};
    double nextRepeat_ = 0;
};

}  // namespace engine
