#pragma once
// The engine context: time, scheduler, scenes, resources, input, store and event stream, and
// the frame loop that drives them. One per process in the program; tests make their own.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "engine/core/quit_signals.h"
#include "engine/core/renderer.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/service_registry.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/store/progress_store.h"

namespace engine {

class EventLog;

/// Process-wide machinery (the audio mixer, the UI font atlas) that outlives scene loads.
class EngineService {
public:
    virtual ~EngineService() = default;
    /// After LateUpdate, before rendering.
    virtual void endFrame() {}
};

/// Engine services (service<T>()) are made on first use and last until the engine goes.
class Engine : public ServiceHost<EngineService, Engine> {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return scenes_; }
    Scene& scene() { return *scene_; }
    Resources& resources() { return resources_; }
    Input& input() { return input_; }
    ProgressStore& store() { return store_; }
    /// The event stream (engine/core/event_log.h), for a file that reads or routes events.
    EventLog& events() { return *events_; }

    /// Sends a game event stamped with the current game time; `fields` is a JSON object
    /// (building one takes engine/core/event_log.h).
    void emit(std::string_view name);
    void emit(std::string_view name, const nlohmann::ordered_json& fields);

    void setRenderer(std::unique_ptr<Renderer> r) {
        renderer_ = r ? std::move(r) : std::make_unique<NullRenderer>();
    }
    Renderer& renderer() { return *renderer_; }
    /// A headless run: nothing is drawn or heard, ever. Work whose only use is the picture
    /// (placing the view camera) may be skipped; nothing the game decides may depend on it.
    void setHeadless(bool on) { headless_ = on; }
    bool headless() const { return headless_; }

    /// Loads `name` at once (outside a frame), as the first scene of a run.
    bool loadFirstScene(std::string_view name);
    /// Runs one frame of `realSeconds` of real time.
    void frame(double realSeconds);
    /// Saves the store and drops the scene (quit). False when the last save failed (the
    /// store has logged why).
    bool shutdown();

    void requestQuit() { quit_ = true; }
    /// The game asked to quit, or the process got a quit signal (see quit_signals.h).
    bool quitRequested() const { return quit_ || quitSignal() != 0; }
    /// Fixed steps run since start.
    long long fixedSteps() const { return fixedSteps_; }

private:
    Time time_;
    Scheduler scheduler_;
    SceneManager scenes_;
    Resources resources_;
    Input input_;
    ProgressStore store_;
    std::unique_ptr<EventLog> events_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Scene> scene_;
    double accumulator_ = 0.0;
    long long fixedSteps_ = 0;
    bool quit_ = false;
    bool shutDown_ = false;
    bool headless_ = false;
};

}  // namespace engine
