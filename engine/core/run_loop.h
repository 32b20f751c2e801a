#pragma once
// The one frame loop of every run (headless, windowed, off-screen) and the one rule by which
// each stops: the game asked to quit, a frame or game-time limit was reached, or one of the
// end events was seen and a grace time of real seconds has passed since (time may stand
// still behind a result dialog). A game-time limit also counts real time at a thousandfold,
// so a run paused at time scale 0 still ends.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event_log.h"

namespace engine {

class Engine;

struct RunLimits {
    long long frames = 0;  ///< stop after this many frames; 0: no limit
    double seconds = 0;    ///< stop after this much game time; 0: no limit
    /// Events after which the run ends (a finished or failed level under the built-in driver).
    std::vector<std::string> endEvents;
    double endGraceSeconds = 1.0;  ///< real seconds run on after an end event
    /// While this answers true an end event does not end the run (a replay with taps still
    /// to come); empty: never.
    std::function<bool()> holdOpen;
};

class RunLoop {
public:
    /// Watches the engine's events for the end events until destroyed.
    RunLoop(Engine& engine, RunLimits limits);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    /// Whether the run should stop before another frame.
    bool finished() const;
    /// Runs one frame of `realSeconds`.
    void frame(double realSeconds);
    long long frames() const { return frames_; }
    /// Real seconds since start at which an end event was seen; negative before.
    double endSeenAt() const { return endSeenAt_; }

private:
    Engine& engine_;
    RunLimits limits_;
    long long frames_ = 0;
    double endSeenAt_ = -1;
    std::function<void(const nlohmann::ordered_json&)> previous_;
};

/// Runs 1/60 s frames as fast as the machine goes until the loop's rule stops it, with the
/// engine marked headless. Without a frame or time limit a run stops at quit, at an end
/// event, or after an hour of game time.
int runHeadless(Engine& engine, RunLimits limits);

}  // namespace engine
