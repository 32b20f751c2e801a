#include "rules/run_state.h"

#include "engine/core/engine.h"

namespace game {

namespace {

/// Holds the run state among the engine's services, so it lives exactly as long as the engine.
struct RunStateService final : engine::EngineService {
    explicit RunStateService(engine::Engine&) {}
    RunState state;
};

}  // namespace

RunState& runState(engine::Engine& engine) {
    return engine.service<RunStateService>().state;
}

}  // namespace game
