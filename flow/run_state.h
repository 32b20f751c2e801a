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

    /// The engine has been started in this level (read by the pause dialog on resume).
    bool ok = false;
    /// Set once the engine is started in a level; each level clears it when its input starts.
    bool isneutral = false;
    /// Bus speed in display units (m/s x 3), never negative; the penalties and the brake
    /// meter judge by it. Keeps its last value between scenes.
    float BusSpeed = 0.0f;
};

RunState& runState();
void resetRunState();

}  // namespace game
