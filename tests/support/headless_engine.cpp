/*
 * Gives each test its own engine and drives it by a frame time the caller passes.
 */
#include "tests/support/headless_engine.h"

#include "engine/core/event_log.h"
#include "engine/core/log.h"

namespace testing_support {

HeadlessEngine::HeadlessEngine() {
    engine::setProgrammerErrorsFatal(true);
    engine_ = std::make_unique<engine::Engine>();
    engine_->events().setRecording(true);
}

HeadlessEngine::~HeadlessEngine() = default;

void HeadlessEngine::step(int n, double frameSeconds) {
    for (int i = 0; i < n; ++i) engine_->frame(frameSeconds);
}

void HeadlessEngine::advance(double seconds, double frameSeconds) {
    // Adding 0.5 rounds to the nearest whole frame: 0.02 s at 1/60 s is 1.2, so one frame runs.
    const int n = int(seconds / frameSeconds + 0.5);
    step(n, frameSeconds);
}

void HeadlessEngine::loadScene(const std::string& name, engine::SceneBuilder builder) {
    engine_->scenes().registerScene(name, std::move(builder));
    engine_->loadFirstScene(name);
}

}  // namespace testing_support
