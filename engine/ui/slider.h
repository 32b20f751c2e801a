#pragma once
// A value between a minimum and a maximum, shown by a fill rect and a handle; when
// interactable, pressing or dragging along it sets the value under the pointer. The brake
// meter is one, filled by code with interactable off.

#include "engine/core/handle.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class Slider final : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Handle<RectTransform> fillRect;    ///< stretched from the start to the value
    Handle<RectTransform> handleRect;  ///< placed at the value
    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;  ///< round the value to integers
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    /// Sets the range and clamps the value into it (notifying when that changes it).
    void setRange(float min, float max);
    float value() const { return value_; }
    /// Clamped to the range and rounded when wholeNumbers; notifies when it changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    bool handles(PointerEventKind kind) const override;
    void onPointerEvent(PointerEventKind kind, const PointerEventData& data) override;
    void Awake() override;
    void Start() override { updateVisuals(); }

private:
    float clampValue(float v) const;
    void updateVisuals();
    void setFromPointer(Vec2 screen);
    float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
};

}  // namespace engine
