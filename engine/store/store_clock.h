#pragma once
// A clock for the progress store's autosave that is moved on by hand. Without one the store
// times its autosave with the steady clock on its writer thread; a test hands the store a
// ManualClock and advances it, so that "two seconds later" takes no time at all.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class ManualClock {
public:
    using Tick = std::function<void()>;

    /// Moves the clock on by `seconds`; every subscriber whose period has passed has ticked
    /// (once per period passed) before this returns.
    void advance(double seconds);
    /// Seconds since the clock was made.
    double now() const;

    /// Calls `tick` every `periodSeconds` of this clock, from the thread that advances it.
    uint64_t subscribe(double periodSeconds, Tick tick);
    /// After this returns `tick` is not running and is never called again.
    void unsubscribe(uint64_t id);

private:
    struct Subscriber {
        uint64_t id;
        double period;
        double due;
        Tick tick;
    };
    mutable std::recursive_mutex mutex_;
    double now_ = 0;
    uint64_t nextId_ = 1;
    std::vector<Subscriber> subscribers_;
};

}  // namespace engine
