#pragma once
// Menus without a pointer. Arrow keys, Tab (Shift+Tab back) and a gamepad's d-pad or left
// stick move a visible focus between the buttons a tap could press right now: those whose
// centre is not covered by anything else, so a dialog's backdrop leaves only the dialog's own
// buttons. An arrow goes to the nearest button reaching into a cone about its direction, and
// only when that cone is empty to the best one anywhere on its side. Enter, Space or the pad's A
// press the focused button through the same path a finger takes; Escape or the pad's B or
// Back press the first of `backButtons` a tap could reach. The focus frame shows from the
// first navigation key (or press key) until the next touch or click; a press key only presses
// once the frame shows, unless a single button is all a tap could reach.
//
// Whenever the focus has to be found anew (a dialog came up over the focused button), it
// opens on the first reachable one of `safeButtons`. A button of `confirmButtons` (one that
// quits or leaves) is not pressed by the first press key: that arms it, its frame turns red
// with a hint under it, and only a second press key while it is still focused presses it.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Button;
class Canvas;
class Image;
class RectTransform;

class FocusNavigator final : public Component {
public:
    /// Pressed by the back key, the first one that can be reached; empty: the key is left to
    /// the scene's own components.
    std::vector<Handle<GameObject>> backButtons;
    /// Where a fresh focus opens, the first one that can be reached (a dialog's NO or LATER).
    std::vector<Handle<GameObject>> safeButtons;
    /// Pressed by key only at the second press (quit, leave).
    std::vector<Handle<GameObject>> confirmButtons;
    /// Half the opening of the cone an arrow looks in first, degrees.
    float coneHalfAngleDeg = 35.0f;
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
    /// The confirm button waiting for its second press key; null when none is.
    GameObject* armed() const { return armed_; }
    /// The focus frame's object (its bars are its children); null before Start.
    GameObject* frame() const;
    /// Buttons a tap could press now, in reading order (top to bottom, left to right).
    std::vector<Button*> reachableButtons() const;
    /// Moves the focus to the nearest reachable button in a window direction (y down).
    void moveFocus(Vec2 direction);
    /// Moves the focus `step` buttons on in reading order, wrapping.
    void focusNext(int step);
    /// Presses the focused button as a finger would; false when nothing could be pressed.
    bool pressFocused();
    /// What a press key does: presses the focused button, or arms it when it is one of
    /// `confirmButtons` not armed yet; false when nothing was pressed.
    bool pressKey();

private:
    bool reachable(const Button& b) const;
    Vec2 centreOf(const GameObject& g) const;
    void ensureFocus(const std::vector<Button*>& now);
    void placeFrame();
    void setFocus(GameObject* g);
    bool listed(const std::vector<Handle<GameObject>>& list, const GameObject* g) const;

    Handle<GameObject> focused_;
    bool visible_ = false;
    Handle<Canvas> frameCanvas_;
    Handle<RectTransform> frame_;
    std::vector<Handle<Image>> inner_;
    Handle<GameObject> hint_;
    Handle<GameObject> armed_;
    Vec2 heldDir_{0, 0};
    double nextRepeat_ = 0;
};

}  // namespace engine
