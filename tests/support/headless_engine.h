#pragma once
// A headless engine for tests: null renderer and audio, fixed 1/60 s frames, scripted input,
// programmer errors fatal, and (being a new engine) a fresh run state.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace testing_support {

class HeadlessEngine : public ::testing::Test {
protected:
    HeadlessEngine();
    ~HeadlessEngine() override;

    engine::Engine& eng() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    engine::Input& input() { return engine_->input(); }
    engine::ProgressStore& store() { return engine_->store(); }

    /// Runs n frames of `frameSeconds` real time each.
    void step(int n = 1, double frameSeconds = kFrame);
    /// Runs frames until `seconds` of real time have passed.
    void advance(double seconds, double frameSeconds = kFrame);
    /// Runs frames of `frameSeconds` until `done()` holds and returns the seconds that took;
    /// after `maxSeconds` the test fails, naming `what`, and maxSeconds is returned.
    template <class Fn>
    double stepUntil(Fn done, double maxSeconds, const char* what, double frameSeconds = kFrame) {
        const int limit = int(maxSeconds / frameSeconds);
        for (int i = 0; i < limit; ++i) {
            if (done()) return double(i) * frameSeconds;
            step(1, frameSeconds);
        }
        ADD_FAILURE() << "timed out waiting for " << what;
        return maxSeconds;
    }
    /// Runs frames until `done()` holds, at most `seconds` of game time at 60 frames a second;
    /// false on the timeout (the caller says what did not happen).
    template <class F>
    bool runUntil(F done, double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    /// Registers a scene named `name` built by `builder` and loads it now.
    void loadScene(const std::string& name, engine::SceneBuilder builder);

    // Scripted input, seen from the next frame on.
    void press(engine::Key k) { input().setKey(k, true); }
    void release(engine::Key k) { input().setKey(k, false); }
    void touch(int finger, engine::Vec2 p) { input().pointerDown(finger, p); }
    void drag(int finger, engine::Vec2 p) { input().pointerMove(finger, p); }
    void lift(int finger, engine::Vec2 p) { input().pointerUp(finger, p); }
    void setAxis(const std::string& name, float v) { input().setAxisOverride(name, v); }
    void setAccelerometer(engine::Vec3 g) { input().setAcceleration(g, true); }

    static constexpr double kFrame = 1.0 / 60.0;

private:
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
