/*
 * Fills an Animator with the clips, states, parameters and transitions of common movements.
 * Show/close and open/close pairs are joined by zero-length transitions, so a parameter change
 * cuts straight to the start of the other clip. The first state added becomes the default when
 * defaultState is empty, so the order of the addState calls decides what plays when the animator
 * is enabled.
 */
#include "engine/anim/anim_presets.h"

namespace engine::anim {

namespace {

// Each state needs its own parameter true and the other false: with both set, or both clear, the
// animator stays where it is. The empty from lets either state follow any other, so Close can come
// straight after Idle.
void twoWay(Animator& a, const char* on, const char* off, const char* onState,
            const char* offState) {
    a.addBool(on);
    a.addBool(off);
    a.addTransition({"", onState, {{on, true}, {off, false}}, 0.0f, false});
    a.addTransition({"", offState, {{off, true}, {on, false}}, 0.0f, false});
}

// Open/close pair where closing only follows opening: a "close" on a part that never opened
// must not swing it open first.
void openClose(Animator& a, const char* restState) {
    a.addBool("open");
    a.addBool("close");
    a.addTransition({restState, "Open", {{"open", true}, {"close", false}}, 0.0f, false});
    // No transition leads back to restState, so every opening after the first starts from Close.
    a.addTransition({"Close", "Open", {{"open", true}, {"close", false}}, 0.0f, false});
    a.addTransition({"Open", "Close", {{"close", true}, {"open", false}}, 0.0f, false});
}

}  // namespace

void setupDialog(Animator& a, float show, float close) {
    AnimClip in;
    in.unscaledTime = true;
    // With show = 0.35 the scale overshoots to 1.1 at 0.245 s and settles at 1 by 0.35 s.
    in.add("", AnimProperty::Scale, {{0, Vec3(0)}, {show * 0.7f, Vec3(1.1f)}, {show, Vec3(1)}})
        .smooth = true;
    AnimClip out;
    out.unscaledTime = true;
    out.add("", AnimProperty::Scale, {{0, Vec3(1)}, {close * 0.3f, Vec3(1.1f)}, {close, Vec3(0)}})
        .smooth = true;
    AnimClip idle;
    idle.unscaledTime = true;
    a.addState("Idle", idle);
    a.addState("Show", in);
    a.addState("Close", out);
    twoWay(a, "Show", "Close", "Show", "Close");
}

void setupDoor(Animator& a, const std::string& door, Vec3 openEuler, float seconds) {
    AnimClip opening, closing;
    opening.add(door, AnimProperty::Rotation, {{0, Vec3(0)}, {seconds, openEuler}}, true).smooth =
        true;
    closing.add(door, AnimProperty::Rotation, {{0, openEuler}, {seconds, Vec3(0)}}, true).smooth =
        true;
    // An empty clip writes nothing, so the door keeps its authored pose until "open" is set.
    a.addState("Closed");
    a.addState("Open", opening);
    a.addState("Close", closing);
    openClose(a, "Closed");
}

void setupSlidingDoor(Animator& a, const std::string& door, Vec3 offset, float seconds) {
    AnimClip opening, closing;
    opening.add(door, AnimProperty::Position, {{0, Vec3(0)}, {seconds, offset}}, true).smooth =
        true;
    closing.add(door, AnimProperty::Position, {{0, offset}, {seconds, Vec3(0)}}, true).smooth =
        true;
    a.addState("Closed");
    a.addState("Open", opening);
    a.addState("Close", closing);
    openClose(a, "Closed");
}

void setupWalker(Animator& a, float swing, float step, const std::vector<std::string>& legs,
                 const std::vector<std::string>& arms) {
    AnimClip walk, idle;
    walk.loop = true;
    auto swingTrack = [&](const std::string& path, float sign) {
        // The first and last keys are equal, so the loop closes without a jump. With swing 25 and
        // step 0.4 a limb goes from 25 to -25 degrees at 0.4 s and back at 0.8 s.
        walk.add(path, AnimProperty::Rotation,
                 {{0, {sign * swing, 0, 0}},
                  {step, {-sign * swing, 0, 0}},
                  {2 * step, {sign * swing, 0, 0}}},
                 true)
            .smooth = true;
        // Idle needs a zero key for each limb: without a track to write the rest pose, the limb
        // would stay wherever Walk left it.
        idle.add(path, AnimProperty::Rotation, {{0, Vec3(0)}}, true);
    };
    for (size_t i = 0; i < legs.size(); ++i) swingTrack(legs[i], i % 2 ? -1.0f : 1.0f);
    // Arms take the opposite sign to legs of the same index: the first leg starts at +swing, the
    // first arm at -swing.
    for (size_t i = 0; i < arms.size(); ++i) swingTrack(arms[i], i % 2 ? 1.0f : -1.0f);
    a.addState("Idle", idle);
    a.addState("Walk", walk);
    a.addBool("walk");
    a.addTransition({"", "Walk", {{"walk", true}}, 0.15f, false});
    a.addTransition({"", "Idle", {{"walk", false}}, 0.15f, false});
}

void setupBarrier(Animator& a, const std::string& arm, Vec3 lift, float seconds) {
    AnimClip up, down;
    up.add(arm, AnimProperty::Rotation, {{0, Vec3(0)}, {seconds, lift}}, true).smooth = true;
    down.add(arm, AnimProperty::Rotation, {{0, lift}, {seconds, Vec3(0)}}, true).smooth = true;
    a.addState("Open", up);
    a.addState("Close", down);
    // Open doubles as the rest state, so the barrier starts by lifting. The Open to Open
    // transition this adds is never taken, because Update skips a transition into the active
    // state.
    openClose(a, "Open");
}

void setupTrainRun(Animator& a, Vec3 from, Vec3 to, float seconds) {
    AnimClip run;
    // Not relative, so the keys replace the authored position; without smoothing the speed is
    // constant.
    run.add("", AnimProperty::Position, {{0, from}, {seconds, to}});
    a.addState("Run", run);
}

void setupBlink(Animator& a, float period, float low) {
    AnimClip blink;
    blink.loop = true;
    blink.add("", AnimProperty::Alpha,
              {{0, Vec3(1)}, {period * 0.5f, Vec3(low)}, {period, Vec3(1)}});
    a.addState("Blink", blink);
}

}  // namespace engine::anim
