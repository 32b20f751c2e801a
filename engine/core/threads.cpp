/*
 * Starts and joins an empty thread, taking std::system_error as a no.
 */
#include "engine/core/threads.h"

#include <system_error>
#include <thread>

namespace engine {

bool threadsAvailable() {
    // Callers that arrive during the first trial wait for its answer.
    static const bool available = [] {
        try {
            std::thread([] {}).join();
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }();
    return available;
}

}  // namespace engine
