/*
 * Keeps a hand-moved time and runs subscribers' callbacks inside advance, under the one mutex
 * every method takes.
 */
#include "engine/store/store_clock.h"

#include <algorithm>

namespace engine {

void ManualClock::advance(double seconds) {
    std::lock_guard lock(mutex_);
    now_ += seconds;
    for (Subscriber& s : subscribers_) {
        // A period of zero would tick for ever: it ticks once per advance instead.
        if (s.period <= 0) {
            s.tick();
            continue;
        }
        // Period 2 subscribed at 0: advance(5) ticks for 2 and 4, leaving due at 6. The 1e-12
        // absorbs rounding in summed steps.
        while (s.due <= now_ + 1e-12) {
            s.due += s.period;
            s.tick();
        }
    }
}

double ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

uint64_t ManualClock::subscribe(double periodSeconds, Tick tick) {
    std::lock_guard lock(mutex_);
    const uint64_t id = nextId_++;
    subscribers_.push_back({id, periodSeconds, now_ + periodSeconds, std::move(tick)});
    return id;
}

// Waits while another thread is in advance, which holds the mutex through its ticks.
void ManualClock::unsubscribe(uint64_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(subscribers_, [id](const Subscriber& s) { return s.id == id; });
}

}  // namespace engine
