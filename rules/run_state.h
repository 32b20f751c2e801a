#pragma once
// Values that last for the run of the app and carry state between scenes without being
// stored. They start afresh at each app start; tests reset them with resetRunState().
// The class-wide fields of the game's components live here, named as those components name
// them, so a scene load never loses them and a test can start from a clean run.

#include "engine/core/math.h"

namespace game {

class Music;

struct RunState {
    /// Only when true does the level clock run (career); the main menu sets it.
    bool timeMode = false;
    /// Once true, the main menu skips its title overlay; it never returns to false.
    bool BGG = false;
    /// Index of the last environment button pressed.
    int enviormentNo = 1;
    /// Level picked on the main menu's quick list, 1..10, until the level list has shown it
    /// picked; 0 when none is waiting.
    int quickLevel = 0;

    /// The engine has been started in this level (read by the pause dialog on resume).
    bool ok = false;
    /// Set once the engine is started in a level; each level clears it when its input starts.
    bool isneutral = false;
    /// Bus speed in display units (m/s x 3), never negative; the penalties and the brake
    /// meter judge by it. Keeps its last value between scenes.
    float BusSpeed = 0.0f;

    // Level controller (GameplayScript): the level's clock and its end.
    /// The objective is confirmed; the clock may run.
    bool isGameStarted = false;
    /// The level has ended; no further time-out.
    bool isGameComplete = false;
    /// Time left in the level, seconds.
    float currentTime = 0.0f;

    // Pause dialog (PauseMenuScript).
    /// The pause dialog is up; the level clock stands still.
    bool isGamePaused = false;

    // The level's dialogs (their key handling).
    /// The frame in which a dialog's keys last moved its pick or pressed one of its buttons:
    /// that key is the dialog's, and nothing else acts on it in that frame.
    long long dialogKeyFrame = -1;

    // Bus stops (ParkingPositionScript, PassengerEndPosition, FinalPositionScript).
    /// Passengers that have boarded at the current stop.
    int PassengerCount = 0;
    /// Which passenger group was sent last: true for "Characters", false for "Characters1".
    bool passngr = false;
    /// Passengers that have reached the end of their path at the final stop.
    int finalPassengerCount = 0;

    // Zones and checkpoints (ColliderForGameOver, RsetScript).
    /// A delayed fail zone has been touched; cleared at every level start.
    bool fail = false;
    /// Position of the last checkpoint passed, world coordinates, metres.
    engine::Vec3 chkPointP{0, 0, 0};
    /// Rotation of that checkpoint.
    engine::Quat chkPointR{1, 0, 0, 0};
    /// A checkpoint has been passed in the level being played.
    bool hasCheckpoint = false;
    /// A reset to the checkpoint is requested; false when a level starts.
    bool video = false;

    // Crash slow motion (scriptcrash).
    /// Slow motion is on.
    bool slowTimeMode = false;

    // Background music (Music).
    /// The music object that lives on across scene loads; a newcomer finding it removes itself.
    Music* musicSurvivor = nullptr;
};

/// Whether the level is being driven: its objective confirmed, not paused, not ended. Keys
/// that drive act only then, so a dialog's keys never also drive the bus.
inline bool levelRunning(const RunState& s) {
    return s.isGameStarted && !s.isGamePaused && !s.isGameComplete;
}

/// Whether the keys that drive may act this frame: the level is running, no dialog has frozen
/// the world (the checkpoint offer stops time) and no dialog took a key in this frame.
inline bool driveKeysLive(const RunState& s, long long frame, float timeScale) {
    return levelRunning(s) && timeScale > 0 && s.dialogKeyFrame != frame;
}

RunState& runState();
void resetRunState();

}  // namespace game
