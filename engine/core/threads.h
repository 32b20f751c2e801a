#pragma once
// Whether this program can start threads at all: a browser page without shared memory cannot,
// and work meant for a thread aside is then done when its result is first waited for.

#include <future>

namespace engine {

/// True when a thread could be started (tried once, on the first call).
bool threadsAvailable();

/// The policy for std::async of work done aside: on a thread of its own where there are
/// threads, else when its result is first waited for.
inline std::launch asidePolicy() {
    return threadsAvailable() ? std::launch::async : std::launch::deferred;
}

}  // namespace engine
