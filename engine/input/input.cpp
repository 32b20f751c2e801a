/*
 * Collects input as it arrives and turns it into a steady view of one frame. Feeding calls change
 * the held state at once, but store presses, releases, motion and pointer events aside until
 * beginFrame publishes them and starts collecting afresh. Named axes are worked out when asked,
 * from the key bindings, the pad and any override.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/input/bindings.h"

namespace engine {

void Input::setKey(Key k, bool pressed) {
    const size_t i = size_t(k);
    // Compared with the old held state, so it must come before the update below; a repeated press
    // without a release adds no second press.
    if (pressed && !held_[i]) nextDown_[i] = true;
    if (!pressed && held_[i]) nextUp_[i] = true;
    held_[i] = pressed;
}

void Input::setMouseButton(int b, bool pressed) {
    if (b < 0 || b >= 3) return;
    if (pressed && !mouseHeld_[size_t(b)]) nextMouseDown_[size_t(b)] = true;
    if (!pressed && mouseHeld_[size_t(b)]) nextMouseUp_[size_t(b)] = true;
    mouseHeld_[size_t(b)] = pressed;
}

void Input::setMousePosition(Vec2 p) {
    mouse_ = p;
}

void Input::pointerDown(int id, Vec2 p) {
    events_.push_back({PointerEvent::Down, id, p});
}
void Input::pointerMove(int id, Vec2 p) {
    events_.push_back({PointerEvent::Move, id, p});
}
void Input::pointerUp(int id, Vec2 p) {
    events_.push_back({PointerEvent::Up, id, p});
}

void Input::clearAxisOverride(std::string_view name) {
    auto it = overrides_.find(name);
    if (it != overrides_.end()) overrides_.erase(it);
}

void Input::setPadButton(PadButton b, bool pressed) {
    const size_t i = size_t(b);
    if (pressed && !padHeld_[i]) nextPadDown_[i] = true;
    padHeld_[i] = pressed;
}

void Input::setPadAxis(int axis, float v) {
    if (axis < 0 || axis >= 6) return;
    const float dead = 0.15f;
    const float a = std::fabs(v);
    // Rescales what lies beyond the dead zone so the value grows from 0 without a jump: 0.575
    // gives (0.575 - 0.15) / 0.85 = 0.5, and 1 stays 1.
    pad_[size_t(axis)] = a < dead ? 0.0f : std::copysign((a - dead) / (1 - dead), v);
}

float Input::GetAxis(std::string_view name) const {
    // An override wins over every device, works for any name and is returned unclamped.
    if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
    auto keys = [&](Action negative, Action positive) {
        // Opposite keys held together cancel to 0.
        return float(actionKeyHeld(*this, positive)) - float(actionKeyHeld(*this, negative));
    };
    float v = 0;
    if (name == "Horizontal") {
        v = keys(Action::SteerLeft, Action::SteerRight) + pad_[0];
    } else if (name == "Vertical") {
        v = keys(Action::Brake, Action::Accelerate) - pad_[1];
    } else if (name == "Jump") {
        v = actionHeld(*this, Action::Handbrake) ? 1.0f : 0.0f;
    } else if (name == "Mouse X") {
        // Mouse axes return before the clamp: a motion of 30 reads as 3.
        return frameMotion_.x * 0.1f;
    } else if (name == "Mouse Y") {
        return -frameMotion_.y * 0.1f;
    } else if (name == "Mouse ScrollWheel") {
        return frameScroll_ * 0.1f;
    }
    // A held key plus a stick at 0.5 sums to 1.5 and is cut to 1; an unknown name gives 0.
    return std::clamp(v, -1.0f, 1.0f);
}

void Input::beginFrame() {
    down_ = nextDown_;
    up_ = nextUp_;
    nextDown_ = {};
    nextUp_ = {};
    padDown_ = nextPadDown_;
    nextPadDown_ = {};
    mouseDown_ = nextMouseDown_;
    mouseUp_ = nextMouseUp_;
    nextMouseDown_ = {};
    nextMouseUp_ = {};
    frameMotion_ = mouseMotion_;
    mouseMotion_ = {0, 0};
    frameScroll_ = scroll_;
    scroll_ = 0;

    // Pointers released last frame are gone; the rest carry over as held.
    std::erase_if(pointers_, [](const Pointer& p) { return p.up; });
    for (Pointer& p : pointers_) p.down = false, p.delta = {0, 0};
    for (const PointerEvent& e : events_) {
        auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [&](const Pointer& p) { return p.id == e.id; });
        switch (e.kind) {
            case PointerEvent::Down:
                if (it == pointers_.end()) {
                    pointers_.push_back({e.id, e.p, {0, 0}, true, true, false});
                } else {  // pressed again before its release was seen: treat as a fresh press
                    // The jump to the new spot is not added to delta.
                    it->position = e.p, it->down = true, it->held = true, it->up = false;
                }
                break;
            case PointerEvent::Move:
                if (it != pointers_.end() && it->held) {
                    // Measured before position is overwritten, so several moves in one frame add
                    // up.
                    it->delta += e.p - it->position;
                    it->position = e.p;
                }
                break;
            case PointerEvent::Up:
                if (it != pointers_.end() && it->held) {
                    it->delta += e.p - it->position;
                    // A tap within one frame ends with down and up both set and held false; the
                    // next beginFrame removes it.
                    it->position = e.p, it->held = false, it->up = true;
                }
                break;
        }
    }
    events_.clear();
}

}  // namespace engine
