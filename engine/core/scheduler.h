#pragma once
// Delayed and repeating calls of a component's operation by name, and timed sequences. Due
// times count scaled game time, so nothing fires while the time scale is 0. Calls belong to
// their component: they are dropped when it is destroyed, not when it is disabled.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_info.h"

namespace engine {

class Component;

/// Steps separated by waits: `Sequence().wait(1).then(showPicture).wait(1).then(showDialog)`.
/// A step may start the sequence again (a sequence that restarts itself).
class Sequence {
public:
    Sequence& wait(float seconds) {
        steps_.push_back({seconds, {}});
        return *this;
    }
    Sequence& then(std::function<void()> step) {
        steps_.push_back({0.0f, std::move(step)});
        return *this;
    }

private:
    friend class Scheduler;
    struct Step {
        float wait;                ///< seconds before the next step, when fn is empty
        std::function<void()> fn;  ///< the step itself
    };
    std::vector<Step> steps_;
};

class Scheduler {
public:
    /// Calls `op` of `target` once after `delay` seconds of game time. False (and a logged
    /// programmer error) when the class registered no operation of that name.
    bool invoke(Component& target, std::string_view op, float delay);
    /// Calls `op` after `start` seconds, then every `period` seconds.
    bool invokeRepeating(Component& target, std::string_view op, float start, float period);
    void cancel(const Component& target);
    void cancel(const Component& target, std::string_view op);
    bool isInvoking(const Component& target, std::string_view op) const;
    int startSequence(Component& owner, Sequence sequence);
    void stopSequences(const Component& owner);
    /// Drops everything of a destroyed component.
    void dropComponent(const Component& target);
    void clear();

    /// Fires every entry due at `now` (scaled seconds); entries added while firing wait for
    /// the next call.
    void run(double now);
    /// Sets the clock new entries count from (the engine calls it as each frame begins).
    void setNow(double now) { now_ = now; }
    double now() const { return now_; }
    size_t pending() const;

private:
    struct Entry {
        double due;
        long long seq;  ///< insertion order, so calls due together fire in order
        Component* target;
        std::string op;  ///< empty for a sequence
        const Operation* fn;
        float period;  ///< > 0 for repeating calls
        int sequenceId;
        size_t step;  ///< next step of the sequence
        bool alive;
    };
    struct Sequencer {
        int id;
        Sequence seq;
    };
    void push(Entry e);
    void advanceSequence(Entry e);
    static bool later(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }

    std::vector<Entry> heap_;
    std::vector<Sequencer> sequences_;
    double now_ = 0.0;
    long long nextSeq_ = 0;
    int nextSequenceId_ = 1;
    size_t deadCount_ = 0;
};

}  // namespace engine
