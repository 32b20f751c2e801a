// Every run (headless, windowed, off-screen) stops by one rule: quit, a frame or game-time
// limit, or a real-time grace after an end event, even while the game's time stands still.

#include "engine/core/run_loop.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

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
        {"frame limit", {120, 0, {}, 1.0}, 1.0f, -1, -1, 120},
        {"game-time limit", {0, 2.0, {}, 1.0}, 1.0f, -1, -1, 120},
        {"game-time limit at half speed", {0, 2.0, {}, 1.0}, 0.5f, -1, -1, 239},  // 1 + 238 half
                                                                                  // frames
        {"quit", {0, 100, {}, 1.0}, 1.0f, -1, 0.5, 31},
        {"a second after the end event", {0, 100, {"level_complete"}, 1.0}, 1.0f, 0.5, -1, 90},
        {"end event while time stands still", {0, 100, {"level_complete"}, 1.0}, 0.0f, 0.5, -1, 90},
        {"an event that is not an end event", {0, 3, {"level_failed"}, 1.0}, 1.0f, 0.5, -1, 180},
        {"a time limit ends a paused run on real time", {0, 0.5, {}, 1.0}, 0.0f, -1, -1, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine eng;
        engine::RunLoop loop(eng, c.limits);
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
