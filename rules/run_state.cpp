#include "rules/run_state.h"

namespace game {

RunState& runState() {
    static RunState state;
    return state;
}

void resetRunState() {
    runState() = RunState{};
}

}  // namespace game
