#pragma once
// Which keys and gamepad buttons do what: the one table every controls component reads, so a
// key is named in one place. Each action holds in one or more contexts (the driving screen, the
// menus, a level's dialogs, the drivetrain sandbox); within a context no two actions share a
// key. The keys are the ones the README lists and the recorded replays press: change one only
// with both.

#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine {

enum class Action {
    // Driving a bus (the pedals and steering also drive the sandbox's cars).
    Accelerate,
    Brake,
    SteerLeft,
    SteerRight,
    StartEngine,
    Drive,
    Reverse,
    ReverseHold,   ///< held with the brake key: backwards when forward and reverse are one pedal
    ResetBus,      ///< the reset button: upright, or back on the road behind
    ResetInPlace,  ///< the vehicle's own reset where it stands
    Camera,
    Headlights,
    LeftIndicator,
    RightIndicator,
    Hazards,
    Horn,
    Siren,
    Doors,
    PreviousBus,
    NextBus,
    Repair,
    Pause,
    // The menus' focus frame, and the back key on every menu screen and in the sandbox.
    MenuUp,
    MenuDown,
    MenuLeft,
    MenuRight,
    MenuNext,
    MenuNextBackwards,  ///< held with MenuNext: the frame goes back
    MenuPress,
    MenuBack,
    // A level's dialogs: the framed button moves along its row and is pressed.
    DialogNext,
    DialogPrevious,
    DialogPress,
    // The drivetrain sandbox.
    Handbrake,
    ToggleAllWheelDrive,
    ToggleAntiLock,
    // Everywhere.
    Fullscreen,
    Count
};

/// Where an action's keys are read; a bit each, so an action may hold in several.
enum InputContext : unsigned {
    kDriving = 1u << 0,
    kMenus = 1u << 1,
    kDialogs = 1u << 2,
    kSandbox = 1u << 3,
    kEverywhere = kDriving | kMenus | kDialogs | kSandbox,
};

/// A gamepad's analogue inputs, numbered as Input::padAxis reads them.
enum class PadAxis {
    None = -1,
    LeftX = 0,
    LeftY = 1,
    RightX = 2,
    RightY = 3,
    LeftTrigger = 4,
    RightTrigger = 5
};

struct Binding {
    Action action;
    std::string_view name;  ///< as the README's table says it
    unsigned contexts;      ///< InputContext bits
    std::vector<Key> keys;
    std::vector<PadButton> pads;
    PadAxis axis = PadAxis::None;  ///< the stick or trigger that also does it
};

/// Every action's binding, in Action order.
const std::vector<Binding>& bindings();
const Binding& binding(Action action);
/// The first key of `action`: the one a hint shows and a simulated player presses.
Key keyOf(Action action);

/// Any of the action's keys or pad buttons held (or tapped within this frame).
bool actionHeld(const Input& in, Action action);
/// Any of the action's keys or pad buttons pressed this frame.
bool actionPressed(const Input& in, Action action);
/// Any of the action's keys (not its pad buttons) pressed this frame.
bool actionKeyPressed(const Input& in, Action action);
/// Any of the action's keys held.
bool actionKeyHeld(const Input& in, Action action);
/// The action's stick or trigger, 0 when it has none.
float actionAxis(const Input& in, Action action);

}  // namespace engine
