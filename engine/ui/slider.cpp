/*
 * Keeps a number within a range and mirrors it in the anchors of the fill and handle rects. Code
 * and pointers meet in setValue: setFromPointer turns a screen point into a fraction,
 * setNormalizedValue scales it to the range, and clampValue adjusts it before it is stored.
 * Visuals are refreshed before listeners run, so a listener sees the slider already moved.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Slider::Awake() {
    Selectable::Awake();
    updateVisuals();
}

float Slider::clampValue(float v) const {
    // The ends may be given in reverse, but std::clamp needs them ordered.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setRange(float min, float max) {
    min_ = min, max_ = max;
    setValue(value_);
    updateVisuals();
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

void Slider::setValue(float v) {
    const float old = value_;
    setValueWithoutNotify(v);
    // Compared after clamping, so dragging on past an end does not notify again.
    if (value_ != old) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (max_ == min_) return 0.0f;
    return clamp01((value_ - min_) / (max_ - min_));
}

void Slider::setNormalizedValue(float n) {
    setValue(min_ + clamp01(n) * (max_ - min_));
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis =
        (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    if (fillRect) {
        // Both anchors are reset first so that a changed direction leaves no old edge behind.
        // RightToLeft at n = 0.3 fills 0.7 to 1.
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {1, 1};
        if (reverse)
            fillRect->anchorMin[axis] = 1.0f - n;
        else
            fillRect->anchorMax[axis] = n;
    }
    if (handleRect) {
        const float at = reverse ? 1.0f - n : n;
        handleRect->anchorMin[axis] = at;
        handleRect->anchorMax[axis] = at;
        handleRect->anchorMin[1 - axis] = 0.0f;
        handleRect->anchorMax[1 - axis] = 1.0f;
    }
}

bool Slider::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::Drag || Selectable::handles(kind);
}

void Slider::setFromPointer(Vec2 screen) {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    UiNode node;
    Vec2 local;
    if (!rt || !rt->computeNode(node) || !node.localPoint(screen, local)) return;
    const int axis =
        (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    const float len = node.max[axis] - node.min[axis];
    if (len <= 0) return;
    // A rect from -100 to 100 with the pointer at 50 gives 150 / 200 = 0.75, or 0.25 when
    // reversed; results outside 0..1 are clamped by setNormalizedValue.
    float n = (local[axis] - node.min[axis]) / len;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1.0f - n;
    setNormalizedValue(n);
}

void Slider::onPointerEvent(PointerEventKind kind, const PointerEventData& data) {
    if ((kind == PointerEventKind::PointerDown || kind == PointerEventKind::Drag) && interactable &&
        isActiveAndEnabled())
        setFromPointer(data.position);
    if (kind != PointerEventKind::Drag) Selectable::onPointerEvent(kind, data);
}

}  // namespace engine
