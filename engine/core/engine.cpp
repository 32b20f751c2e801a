#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/event_log.h"
#include "engine/core/store_log.h"

namespace engine {

Engine::Engine()
    : store_(storeLogToDeveloperLog()),
      events_(std::make_unique<EventLog>()),
      renderer_(std::make_unique<NullRenderer>()),
      scene_(std::make_unique<Scene>(*this)) {
    scenes_.onLoaded = [this](const std::string& name) {
        emit("scene_loaded", {{"scene", name}});
        store_.requestSave();
    };
}

Engine::~Engine() {
    shutdown();
    // Before the store, input and renderer go: a service may still reach them on its way out.
    services_.clear();
}

void Engine::emit(std::string_view name) {
    events_->emit(name, time_.time, EventLog::Json::object());
}

void Engine::emit(std::string_view name, const EventLog::Json& fields) {
    events_->emit(name, time_.time, fields);
}

bool Engine::loadFirstScene(std::string_view name) {
    if (!scenes_.LoadScene(name)) return false;
    scheduler_.setNow(time_.time);
    scenes_.applyPending(*scene_);
    return true;
}

// The frame order, written once:
//  1. input rolls over to this frame's events
//  2. time advances: real time capped at 1/3 s, scaled by the time scale
//  3. Start for every component added or first enabled since the last frame
//  4. fixed steps for the scaled time accumulated: FixedUpdate, then the scene services
//     (the physics step, whose trigger and collision events are dispatched right after it)
//  5. Update
//  6. scheduled calls due by now
//  7. LateUpdate (cameras)
//  8. engine services' end of frame (audio mixing), then render
//  9. destroys of this frame, then a pending scene load
// tests/core/frame_order_test.cpp records one whole frame: change the two together.
void Engine::frame(double realSeconds) {
    input_.beginFrame();

    const double real = std::clamp(realSeconds, 0.0, double(Time::kMaxFrameTime));
    const double scaled = real * double(std::max(0.0f, time_.timeScale));
    time_.unscaledDeltaTime = float(real);
    time_.deltaTime = float(scaled);
    time_.unscaledTime += real;
    time_.time += scaled;
    time_.frameCount++;
    scheduler_.setNow(time_.time);

    Scene& s = *scene_;
    s.startPending();

    accumulator_ += scaled;
    const float frameDelta = time_.deltaTime;
    // A tiny tolerance keeps 50 steps in one second despite float sums.
    while (accumulator_ + 1e-7 >= Time::kFixedDeltaTime) {
        accumulator_ -= Time::kFixedDeltaTime;
        time_.inFixedStep = true;
        time_.deltaTime = Time::kFixedDeltaTime;
        s.fixedUpdate();
        s.stepServices(Time::kFixedDeltaTime);
        time_.fixedTime += Time::kFixedDeltaTime;
        fixedSteps_++;
        time_.inFixedStep = false;
    }
    time_.deltaTime = frameDelta;

    s.update();
    scheduler_.run(time_.time);
    s.lateUpdate();

    services_.forEach([](EngineService& service) { service.endFrame(); });
    renderer_->render(s);

    s.flushDestroyed();
    if (scenes_.loadPending()) {
        scenes_.applyPending(s);
        accumulator_ = 0.0;
    }
}

bool Engine::shutdown() {
    if (shutDown_) return true;
    shutDown_ = true;
    const bool saved = store_.flush();
    scene_.reset();
    scheduler_.clear();
    return saved;
}

}  // namespace engine
