#pragma once
// What the game remembers between scenes without storing it. The engine holds it: loading a
// scene keeps it, and each engine (the program's one, each test's own) starts from a fresh
// one. Fields that the game's components share class-wide sit here under the names those
// components use.

#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace game {

class Music;

struct RunState {
    /// Career play: the level clock counts down only then. Set by the main menu's mode choice.
    bool timeMode = false;
    /// The player has been home from another scene: the title overlay is not shown again.
    /// Never cleared.
    bool BGG = false;
    /// Which environment button was pressed last.
    int enviormentNo = 1;
    /// Level picked on the main menu's quick list, 1..10, until the level list has shown it
    /// picked; 0 when none is waiting.
    int quickLevel = 0;

    /// The bus's engine is running in this level; the pause dialog looks at it on resume.
    bool ok = false;
    /// Raised when the engine starts in a level, lowered again as each level's input starts.
    bool isneutral = false;
    /// Bus speed in display units (m/s x 3), never negative; the penalties and the brake
    /// meter judge by it. Keeps its last value between scenes.
    float BusSpeed = 0.0f;

    // Level controller (GameplayScript): the level's clock and its end.
    /// The player has confirmed the objective; from now on the clock may count.
    bool isGameStarted = false;
    /// The level is over; running out of time no longer fails it.
    bool isGameComplete = false;
    /// Time left in the level, seconds.
    float currentTime = 0.0f;

    // Pause dialog (PauseMenuScript).
    /// Paused: the dialog is up and the clock does not count.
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
    /// Passengers off the bus at the final stop who have walked all the way.
    int finalPassengerCount = 0;

    // Zones and checkpoints (ColliderForGameOver, RsetScript).
    /// The bus touched a fail zone that fails after a delay; each level starts with it clear.
    bool fail = false;
    /// Position of the last checkpoint passed, world coordinates, metres.
    engine::Vec3 chkPointP{0, 0, 0};
    /// Rotation of that checkpoint.
    engine::Quat chkPointR{1, 0, 0, 0};
    /// The bus went through a checkpoint in this level.
    bool hasCheckpoint = false;
    /// The bus is to be put back at the checkpoint; each level starts with no request.
    bool video = false;

    // Crash slow motion (scriptcrash).
    /// The crash's slow motion is running.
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

/// The run state of `engine`, made with the defaults on first use and kept until the engine
/// goes.
RunState& runState(engine::Engine& engine);

}  // namespace game
