#pragma once
// Steps the intermediate stops and the final stop take alike: snapping and freezing the
// buses, the door animators, the mood faces and the reward message.

#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game::stop_steps {

/// The message shown with a stop's reward: "You Done Nice Job  " and the amount.
std::string rewardMessage(int amount);

/// Every bus to the stop's x and z at its own height above the road, turned to the stop's
/// rotation, its rigid body held in place (kinematic).
void snapAndFreeze(const engine::Transform& stop,
                   const std::vector<engine::Handle<engine::GameObject>>& buses);
/// Every bus's rigid body back under physics.
void release(const std::vector<engine::Handle<engine::GameObject>>& buses);
/// Sets "open" then "close" on every door animator (the order the stop gives).
void setDoors(const std::vector<engine::Handle<engine::GameObject>>& busanim, bool open,
              bool closeFirst);
/// Hides every face, then shows element `shown` (if there is one).
void showFace(const std::vector<engine::Handle<engine::GameObject>>& smilys, int shown);
void setActive(engine::GameObject* g, bool active);
/// The parking gauge's caption while it fills.
inline constexpr const char* kGaugeHoldCaption = "HOLD STILL";
/// The parking gauge read as done: full, its caption saying what the stop waits for now
/// ("DOORS", "BOARDING"). It stays so until the bus is let go.
void gaugeDone(engine::Image* gauge, const char* caption);
/// The parking gauge emptied, its caption back to holding still, and hidden (if there is one).
void hideGauge(engine::Image* gauge);

}  // namespace game::stop_steps
