/*
 * Holds the table that ties each action to its keys, pad buttons and analogue axis, and answers
 * whether an action is held or pressed by looking up its row and asking Input about each entry.
 * The table is built once and then only read. The queries do not look at a row's contexts, so the
 * caller must ask only for actions that belong to the screen it is running.
 */
#include "engine/input/bindings.h"

#include <algorithm>

namespace engine {

namespace {

using K = Key;
using P = PadButton;

// Rows must stand in the order of the Action enum, because binding() uses the action's number as
// the index: Brake is 1 and gets the second row. A row added or moved here without the same change
// in the enum shifts the answers for others. Within a row the order of keys matters too, as keyOf
// returns the first: W for Accelerate, not Up. A row that leaves out the axis gets PadAxis::None.
std::vector<Binding> makeTable() {
    const unsigned drive = kDriving, drivingAndSandbox = kDriving | kSandbox;
    return {
        {Action::Accelerate,
         "accelerator",
         drivingAndSandbox,
         {K::W, K::Up},
         {},
         PadAxis::RightTrigger},
        {Action::Brake,
         "brake pedal",
         drivingAndSandbox,
         {K::S, K::Down},
         {},
         PadAxis::LeftTrigger},
        {Action::SteerLeft, "steer left", drivingAndSandbox, {K::A, K::Left}, {}, PadAxis::LeftX},
        {Action::SteerRight,
         "steer right",
         drivingAndSandbox,
         {K::D, K::Right},
         {},
         PadAxis::LeftX},
        {Action::StartEngine, "engine start", drive, {K::E}, {P::South}},
        {Action::Drive, "drive", drive, {K::F}, {P::North}},
        {Action::Reverse, "reverse", drive, {K::R}, {P::West}},
        {Action::ReverseHold, "backwards on the brake", drive, {K::LeftCtrl, K::RightCtrl}, {}},
        {Action::ResetBus, "reset the bus", drive, {K::Backspace}, {P::Back}},
        {Action::ResetInPlace, "reset where it stands", drive, {K::Return}, {}},
        {Action::Camera, "camera view", drive, {K::C}, {P::RightShoulder}},
        {Action::Headlights, "headlights", drive, {K::L}, {P::DpadUp}},
        {Action::LeftIndicator, "left indicator", drive, {K::Num1}, {P::DpadLeft}},
        {Action::RightIndicator, "right indicator", drive, {K::Num3}, {P::DpadRight}},
        {Action::Hazards, "hazard lights", drive, {K::Num2}, {P::DpadDown}},
        {Action::Horn, "horn", drive, {K::H}, {P::LeftShoulder}},
        {Action::Siren, "siren", drive, {K::N}, {P::LeftStick}},
        // The pad's south button starts the engine too: the doors open only with it running.
        {Action::Doors, "open the doors", drive, {K::G}, {P::South}},
        {Action::PreviousBus, "previous bus", drive, {K::PageUp}, {}},
        {Action::NextBus, "next bus", drive, {K::PageDown, K::Tab}, {}},
        {Action::Repair, "repair the bus", drive, {K::Home}, {}},
        {Action::Pause, "pause", drive, {K::Escape}, {P::Start}},
        {Action::MenuUp, "frame up", kMenus, {K::Up}, {P::DpadUp}, PadAxis::LeftY},
        {Action::MenuDown, "frame down", kMenus, {K::Down}, {P::DpadDown}, PadAxis::LeftY},
        {Action::MenuLeft, "frame left", kMenus, {K::Left}, {P::DpadLeft}, PadAxis::LeftX},
        {Action::MenuRight, "frame right", kMenus, {K::Right}, {P::DpadRight}, PadAxis::LeftX},
        {Action::MenuNext, "next button", kMenus, {K::Tab}, {}},
        {Action::MenuNextBackwards, "previous button", kMenus, {K::LeftShift, K::RightShift}, {}},
        {Action::MenuPress, "press the framed button", kMenus, {K::Return, K::Space}, {P::South}},
        {Action::MenuBack, "back", kMenus | kSandbox, {K::Escape}, {P::East, P::Back}},
        {Action::DialogNext,
         "next button",
         kDialogs,
         {K::Right, K::Down, K::Tab},
         {P::DpadRight, P::DpadDown}},
        {Action::DialogPrevious,
         "previous button",
         kDialogs,
         {K::Left, K::Up},
         {P::DpadLeft, P::DpadUp}},
        {Action::DialogPress,
         "press the framed button",
         kDialogs,
         {K::Return, K::Space},
         {P::South}},
        {Action::Handbrake, "handbrake", kSandbox, {K::Space}, {P::South}},
        {Action::ToggleAllWheelDrive, "all-wheel drive", kSandbox, {K::Q}, {P::LeftShoulder}},
        {Action::ToggleAntiLock, "anti-lock brakes", kSandbox, {K::E}, {P::RightShoulder}},
        {Action::Fullscreen, "fullscreen", kEverywhere, {K::F11}, {}},
    };
}

}  // namespace

const std::vector<Binding>& bindings() {
    // Built at the first call and kept until the program ends, so references to its rows stay
    // valid.
    static const std::vector<Binding> table = makeTable();
    return table;
}

const Binding& binding(Action action) {
    // The index is not checked: Action::Count is one past the last row and must not be passed.
    return bindings()[size_t(action)];
}

Key keyOf(Action action) {
    const Binding& b = binding(action);
    return b.keys.empty() ? Key::Unknown : b.keys.front();
}

bool actionKeyHeld(const Input& in, Action action) {
    const Binding& b = binding(action);
    return std::any_of(b.keys.begin(), b.keys.end(), [&](Key k) { return in.GetKey(k); });
}

// Each key counts by itself: with W held, pressing Up makes Accelerate read as pressed again.
bool actionKeyPressed(const Input& in, Action action) {
    const Binding& b = binding(action);
    return std::any_of(b.keys.begin(), b.keys.end(), [&](Key k) { return in.GetKeyDown(k); });
}

// Sticks and triggers are not consulted. Accelerate has no pad buttons, so pulling its trigger
// alone leaves this false; actionAxis gives that value.
bool actionHeld(const Input& in, Action action) {
    const Binding& b = binding(action);
    return actionKeyHeld(in, action) ||
           std::any_of(b.pads.begin(), b.pads.end(), [&](PadButton p) { return in.padButton(p); });
}

bool actionPressed(const Input& in, Action action) {
    const Binding& b = binding(action);
    return actionKeyPressed(in, action) ||
           std::any_of(b.pads.begin(), b.pads.end(),
                       [&](PadButton p) { return in.padButtonDown(p); });
}

// Returns the signed reading of the whole axis, not the share that belongs to the action.
// SteerLeft and SteerRight both name LeftX, so a reading of -0.5 comes back as -0.5 for either,
// and the caller has to sort out the direction.
float actionAxis(const Input& in, Action action) {
    const PadAxis a = binding(action).axis;
    return a == PadAxis::None ? 0.0f : in.padAxis(int(a));
}

}  // namespace engine
