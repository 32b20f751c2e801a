// Every run (headless, windowed, off-screen) stops by one rule: quit, a frame or game-time
// limit, or a real-time grace after an end event, even while the game's time stands still.

#include "engine/core/run_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace {

engine::RunLimits limits(long long frames, double seconds,
                         std::vector<std::string> endEvents = {}) {
    engine::RunLimits l;
    l.frames = frames;
    l.seconds = seconds;
    l.endEvents = std::move(endEvents);
    return l;
}

struct Case {
    const char* what;
    engine::RunLimits limits;
    float timeScale;   ///< set once the run starts
    double emitEndAt;  ///< game or real seconds at which "level_complete" is sent; < 0 never
    double quitAt;     ///< real seconds at which the game asks to quit; < 0 never
    long long frames;  ///< frames run before the loop stops
};

TEST(RunLoop, StopsByTheSameRuleWhateverStopsIt) {
    constexpr double kFrame = 1.0 / 60.0;
    const Case cases[] = {
        {"frame limit", limits(120, 0), 1.0f, -1, -1, 120},
        {"game-time limit", limits(0, 2.0), 1.0f, -1, -1, 120},
        {"game-time limit at half speed", limits(0, 2.0), 0.5f, -1, -1, 239},  // 1 + 238 half
                                                                               // frames
        {"quit", limits(0, 100), 1.0f, -1, 0.5, 31},
        {"a second after the end event", limits(0, 100, {"level_complete"}), 1.0f, 0.5, -1, 90},
        {"end event while time stands still", limits(0, 100, {"level_complete"}), 0.0f, 0.5, -1,
         90},
        {"an event that is not an end event", limits(0, 3, {"level_failed"}), 1.0f, 0.5, -1, 180},
        {"a time limit ends a paused run on real time", limits(0, 0.5), 0.0f, -1, -1, 30000},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // A replay with taps still to come holds an ended run open until it is through.
    Case held{
        "held open by a replay until 2 s", limits(0, 100, {"level_complete"}), 1.0f, 0.5, -1, 120};
    all.push_back(held);
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        engine::Engine eng;
        engine::RunLimits l = c.limits;
        if (std::string(c.what).rfind("held", 0) == 0)
            l.holdOpen = [&eng] { return eng.time().unscaledTime < 2.0 - 1e-9; };
        engine::RunLoop loop(eng, l);
        bool sent = false;
        long long guard = 0;
        while (!loop.finished() && guard++ < 100000) {
            const double real = eng.time().unscaledTime;
            if (!sent && c.emitEndAt >= 0 && real >= c.emitEndAt - 1e-9) {
                eng.emit("level_complete");
                sent = true;
            }
            if (c.quitAt >= 0 && real >= c.quitAt - 1e-9) eng.requestQuit();
            loop.frame(kFrame);
            eng.time().timeScale = c.timeScale;
        }
        EXPECT_EQ(loop.frames(), c.frames);
    }
}

TEST(RunLoop, EndEventIsSeenWithoutDeafeningTheListenerBefore) {
    engine::Engine eng;
    int frames = 0;
    eng.events().listener = [&](const engine::EventLog::Json&) { ++frames; };
    engine::RunLimits limits;
    limits.endEvents = {"level_failed"};
    engine::RunLoop probe(eng, limits);
    for (int i = 0; i < 180; ++i) probe.frame(1.0 / 60.0);
    eng.emit("level_failed");
    EXPECT_EQ(frames, 1) << "the listener that was there before still hears every event";
    EXPECT_FALSE(probe.finished());
    for (int i = 0; i < 60; ++i) probe.frame(1.0 / 60.0);
    EXPECT_TRUE(probe.finished());
}

}  // namespace
