#pragma once
// A list of callbacks fired together: a button's onClick, a slider's onValueChanged, one entry
// of an event trigger. Listeners are either functions or a component's operation called by
// name, so scene builders can bind a button straight to a game operation.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void addListener(Listener fn) { listeners_.push_back(std::move(fn)); }
    /// Calls `op` on `target` with `arg` (the binding's own argument, as a pedal's float).
    void addListener(Component& target, std::string op, Arg arg = {}) {
        Component* t = &target;
        listeners_.push_back([t, op = std::move(op), arg](Args...) {
            if (!t->isDestroyed()) t->call(op, arg);
        });
    }
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return int(listeners_.size()); }

    void invoke(Args... args) const {
        // Copy: a listener may add listeners or rebuild the UI.
        const std::vector<Listener> now = listeners_;
        for (const Listener& l : now) l(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
