/*
 * Counts frames and decides before each one whether the run is over. When end events are given,
 * the loop puts its own listener in front of the engine's and restores the old one on destruction,
 * so it must not outlive the engine, and nested loops must go in reverse order.
 */
#include "engine/core/run_loop.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

RunLoop::RunLoop(Engine& engine, RunLimits limits) : engine_(engine), limits_(std::move(limits)) {
    if (limits_.endEvents.empty()) return;
    previous_ = engine_.events().listener;
    engine_.events().listener = [this](const EventLog::Json& e) {
        if (previous_) previous_(e);
        // Only the first end event sets the time; later ones do not prolong the grace.
        if (endSeenAt_ >= 0 || !e.contains("event")) return;
        const std::string name = e["event"].get<std::string>();
        if (std::find(limits_.endEvents.begin(), limits_.endEvents.end(), name) !=
            limits_.endEvents.end())
            endSeenAt_ = engine_.time().unscaledTime;
    };
}

RunLoop::~RunLoop() {
    if (!limits_.endEvents.empty()) engine_.events().listener = previous_;
}

bool RunLoop::finished() const {
    const Time& t = engine_.time();
    if (engine_.quitRequested()) return true;
    if (limits_.frames > 0 && frames_ >= limits_.frames) return true;
    if (limits_.seconds > 0) {
        if (t.time >= limits_.seconds - 1e-9) return true;
        // With seconds = 3, a paused run stops after 3000 real seconds.
        if (t.unscaledTime >= limits_.seconds * 1000 - 1e-6) return true;
    }
    return endSeenAt_ >= 0 && t.unscaledTime >= endSeenAt_ + limits_.endGraceSeconds - 1e-9 &&
           !(limits_.holdOpen && limits_.holdOpen());
}

void RunLoop::frame(double realSeconds) {
    engine_.frame(realSeconds);
    ++frames_;
}

int runHeadless(Engine& engine, RunLimits limits) {
    if (limits.frames <= 0 && limits.seconds <= 0) limits.seconds = 3600.0;
    constexpr double kFrame = 1.0 / 60.0;
    engine.setHeadless(true);
    RunLoop loop(engine, std::move(limits));
    while (!loop.finished()) loop.frame(kFrame);
    return 0;
}

}  // namespace engine
