/*
 * Keeps one wheel angle, turns the image by it and sends it on as a fraction of full lock. Pointer
 * listeners added in Start feed the press, drag and release handlers, while holdAt and turnTo move
 * the angle for other hands as long as no finger is on the wheel. Update lets the angle return to
 * centre when neither kind of hold is active.
 */
#include "cockpit/steering_wheel.h"

#include <algorithm>

#include "cockpit/drive_rules.h"
#include "engine/core/engine.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"

namespace game {

// Window pixels (y down) to screen pixels with y up, where "up" is the wheel's 12 o'clock.
engine::Vec2 SteeringWheel::toScreenUp(engine::Vec2 p) const {
    // In a window 1080 pixels high, y = 100 near the top becomes 980.
    return {p.x, engine().input().screenSize().y - p.y};
}

// The wheel's centre on the screen; the window may have been resized or gone fullscreen since
// the last time, so it is found again whenever the screen size changes and on every press.
void SteeringWheel::refreshCentre() {
    centreForScreen = engine().input().screenSize();
    if (auto* rect = UI_Element->GetComponent<engine::RectTransform>()) {
        const std::vector<engine::Vec2> corners = rect->screenCorners();
        if (corners.size() == 4) {
            // lo and hi grow to the box around all four corners, so the middle comes out right in
            // any corner order and also while the image is turned.
            engine::Vec2 lo = toScreenUp(corners[0]), hi = lo;
            for (const engine::Vec2& c : corners) {
                const engine::Vec2 s = toScreenUp(c);
                lo = glm::min(lo, s);
                hi = glm::max(hi, s);
            }
            centerPoint = {lo.x + (hi.x - lo.x) / 2, hi.y - (hi.y - lo.y) / 2};
        }
    }
}

void SteeringWheel::Start() {
    // Must come before refreshCentre, which uses UI_Element without checking it.
    if (!UI_Element) UI_Element = &gameObject();
    refreshCentre();
    auto* trigger = UI_Element->GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = &UI_Element->AddComponent<engine::EventTrigger>();
    trigger->addListener(engine::PointerEventKind::PointerDown,
                         [this](const engine::PointerEventData& e) { PressEvent(e); });
    trigger->addListener(engine::PointerEventKind::Drag,
                         [this](const engine::PointerEventData& e) { DragEvent(e); });
    trigger->addListener(engine::PointerEventKind::PointerUp,
                         [this](const engine::PointerEventData& e) { ReleaseEvent(e); });
}

void SteeringWheel::PressEvent(const engine::PointerEventData& e) {
    refreshCentre();
    wheelBeingHeld = true;
    // The pointer's angle at the press is the reference for the first drag, so the wheel turns by
    // the finger's movement and does not jump to the finger.
    wheelPrevAngle = angleFromScreenUp(centerPoint, toScreenUp(e.position));
}

void SteeringWheel::DragEvent(const engine::PointerEventData& e) {
    wheelAngle = wheelDragStep(wheelAngle, wheelPrevAngle, centerPoint, toScreenUp(e.position),
                               maximumSteeringAngle);
}

void SteeringWheel::ReleaseEvent(const engine::PointerEventData& e) {
    // Takes in the pointer's last position, so movement since the previous drag event still
    // counts.
    DragEvent(e);
    wheelBeingHeld = false;
}

void SteeringWheel::holdAt(float targetDeg, float speedDegPerS, float dt) {
    if (wheelBeingHeld) return;
    heldByHand = true;
    targetDeg = std::clamp(targetDeg, -maximumSteeringAngle, maximumSteeringAngle);
    wheelAngle = engine::moveTowards(wheelAngle, targetDeg, speedDegPerS * dt);
}

void SteeringWheel::turnTo(float deg) {
    if (wheelBeingHeld) return;
    heldByHand = true;
    wheelAngle = std::clamp(deg, -maximumSteeringAngle, maximumSteeringAngle);
}

void SteeringWheel::Update() {
    if (UI_Element && engine().input().screenSize() != centreForScreen) refreshCentre();
    if (!wheelBeingHeld && !heldByHand)
        wheelAngle = wheelReturnStep(wheelAngle, wheelReleasedSpeed, time().deltaTime);
    // The sign flips because wheelAngle counts clockwise as positive.
    if (UI_Element) UI_Element->transform().setLocalEulerAngles({0, 0, -wheelAngle});
    // Sent every frame, even at rest, so it replaces any steer the receiver was given in between.
    // 100 of 200 degrees sends 0.5.
    if (InputController)
        InputController->SendMessage("SetSteerInput", wheelAngle / maximumSteeringAngle);
}

}  // namespace game
