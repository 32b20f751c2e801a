#pragma once
// Values that last for the run of the app and carry state between scenes without being
// stored. They start afresh at each app start; tests reset them with resetRunState().

namespace game {

struct RunState {
    /// Only when true does the level clock run (career); the main menu sets it.
    bool timeMode = false;
    /// Once true, the main menu skips its title overlay; it never returns to false.
    bool BGG = false;
    /// Index of the last environment button pressed.
    int enviormentNo = 1;
};

RunState& runState();
void resetRunState();

}  // namespace game
