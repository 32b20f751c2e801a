#pragma once
// Ready-made animator set-ups for the game's moving parts. Each declares the parameters the
// game's components set and the states that answer them.

#include <string>
#include <vector>

#include "engine/anim/animator.h"

namespace engine::anim {

/// Dialog part: "Show" pops it in (scale 0 -> 1.1 -> 1), "Close" pops it out to 0. Runs on
/// real time, so it animates while the game is paused.
void setupDialog(Animator& a, float showSeconds = 0.35f, float closeSeconds = 0.25f);
/// Hinged door on the child `doorPath`: "open" swings it by `openEulerDeg` from its authored
/// pose, "close" swings it back.
void setupDoor(Animator& a, const std::string& doorPath, Vec3 openEulerDeg = {0, 90, 0},
               float seconds = 1.0f);
/// Sliding door on the child `doorPath`: "open" moves it by `offset` metres, "close" back.
void setupSlidingDoor(Animator& a, const std::string& doorPath, Vec3 offset, float seconds = 1.0f);
/// Walking figure: while "walk" is true the named legs and arms swing about their local x by
/// `swingDeg` (legs opposite each other, each arm opposite its leg); false returns them to
/// their rest pose.
void setupWalker(Animator& a, float swingDeg = 25.0f, float stepSeconds = 0.4f,
                 const std::vector<std::string>& legs = {"LeftLeg", "RightLeg"},
                 const std::vector<std::string>& arms = {"LeftArm", "RightArm"});
/// Crossing barrier: when enabled it lifts the child `armPath` ("" for the object) by
/// `liftEulerDeg` from its lowered authored pose; "close" lowers it again, "open" lifts it.
void setupBarrier(Animator& a, const std::string& armPath = "", Vec3 liftEulerDeg = {0, 0, 80},
                  float seconds = 2.0f);
/// Train run: when enabled the object travels in a straight line from `from` to `to` (local
/// positions) in `seconds`, then stays there.
void setupTrainRun(Animator& a, Vec3 from, Vec3 to, float seconds);
/// Blinking UI graphic (the reverse indicator): alpha between 1 and `low`, `period` seconds.
void setupBlink(Animator& a, float period = 0.8f, float low = 0.15f);

}  // namespace engine::anim
