#pragma once
// The on-screen steering wheel: finger drags around its centre turn it up to full lock; let go,
// it returns to centre. Every frame it sends "SetSteerInput" (angle / full lock) to the drive
// controls' object.

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "rules/drive_controls.h"

namespace engine {
class Graphic;
struct PointerEventData;
}  // namespace engine

namespace game {

class SteeringWheel final : public SteeringControl {
public:
    engine::Handle<engine::GameObject> UI_Element;       ///< the wheel image's object
    float maximumSteeringAngle = 200.0f;                 ///< degrees of wheel rotation at full lock
    float wheelReleasedSpeed = 200.0f;                   ///< degrees per second back to centre
    float wheelAngle = 0.0f;                             ///< degrees, positive clockwise (right)
    engine::Handle<engine::GameObject> InputController;  ///< receives "SetSteerInput"

    void Start() override;
    void Update() override;

    float GetAngle() const { return wheelAngle; }
    float GetClampedValue() const { return wheelAngle / maximumSteeringAngle; }
    void PressEvent(const engine::PointerEventData& e);
    void DragEvent(const engine::PointerEventData& e);
    void ReleaseEvent(const engine::PointerEventData& e);

    /// Turns the wheel by another hand than a finger on the screen (the steer keys, the pad
    /// stick, the built-in driver): towards `targetDeg` at `speedDegPerS`, held there until
    /// release(). A finger on the wheel wins.
    void holdAt(float targetDeg, float speedDegPerS, float dt) override;
    float fullLockDeg() const override { return maximumSteeringAngle; }
    /// Held by another hand at exactly `deg` (clamped to full lock); a finger on the wheel wins.
    void turnTo(float deg);
    void release() { heldByHand = false; }

    engine::Vec2 centre() const { return centerPoint; }
    bool held() const { return wheelBeingHeld || heldByHand; }

private:
    engine::Vec2 toScreenUp(engine::Vec2 windowPixels) const;
    void refreshCentre();
    engine::Vec2 centreForScreen{-1, -1};  ///< the screen size centerPoint was found for
    engine::Vec2 centerPoint{0, 0};        ///< screen pixels, y up
    float wheelPrevAngle = 0;
    bool wheelBeingHeld = false;
    bool heldByHand = false;
};

}  // namespace game
