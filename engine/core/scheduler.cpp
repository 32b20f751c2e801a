/*
 * Keeps delayed calls and sequences in one heap ordered by due time, and fires what is due when
 * run() is given the clock. A sequence has at most one entry in the heap, which holds the index of
 * its next step, while the steps themselves sit in sequences_. advanceSequence() runs steps up to
 * the next wait and pushes the entry back. Cancelling marks entries dead in place, and run()
 * discards them as they surface. Entries hold bare component pointers, so dropComponent() must
 * come before a component's memory goes.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace engine {
namespace {
const Operation* lookup(Component& target, std::string_view op) {
    const TypeInfo& info = target.typeInfo();
    const Operation* fn = info.find(op);
    if (!fn) {
        std::string msg = "no operation named \"";
        msg += op;
        msg += "\" on ";
        msg += info.name;
        reportProgrammerError("scheduler", msg);
    }
    return fn;
}
}  // namespace

// The heap functions keep the greatest entry at the front; comparing with `later` makes that the
// earliest due, and the lower seq on a tie. Each push takes a new seq, a repeating call's too.
void Scheduler::push(Entry e) {
    e.seq = nextSeq_++;
    heap_.push_back(std::move(e));
    std::push_heap(heap_.begin(), heap_.end(), later);
}

bool Scheduler::invoke(Component& target, std::string_view op, float delay) {
    return invokeRepeating(target, op, delay, 0.0f);
}

bool Scheduler::invokeRepeating(Component& target, std::string_view op, float start, float period) {
    if (target.isDestroyed()) return false;
    // The name is resolved once, here, and the entry keeps the pointer, so the Operation must stay
    // at its address while the entry waits.
    const Operation* fn = lookup(target, op);
    if (!fn) return false;
    // A negative start counts as 0, and a period of 0 or less makes a call that fires once.
    push({now_ + std::max(0.0f, start), 0, &target, std::string(op), fn, std::max(0.0f, period), 0,
          0, true});
    return true;
}

void Scheduler::cancel(const Component& target) {
    // Erasing from the middle would break the heap order, so entries are marked and deadCount_
    // keeps pending() right. Sequences have a nonzero sequenceId and are left alone.
    for (Entry& e : heap_)
        if (e.target == &target && e.sequenceId == 0 && e.alive) e.alive = false, ++deadCount_;
}

void Scheduler::cancel(const Component& target, std::string_view op) {
    for (Entry& e : heap_)
        if (e.target == &target && e.sequenceId == 0 && e.alive && e.op == op)
            e.alive = false, ++deadCount_;
}

bool Scheduler::isInvoking(const Component& target, std::string_view op) const {
    for (const Entry& e : heap_)
        if (e.target == &target && e.alive && e.sequenceId == 0 && e.op == op) return true;
    return false;
}

int Scheduler::startSequence(Component& owner, Sequence sequence) {
    if (owner.isDestroyed()) return 0;
    // Ids start at 1, which leaves 0 to mean a plain call in an Entry and a refusal here.
    const int id = nextSequenceId_++;
    sequences_.push_back({id, std::move(sequence)});
    // The first steps run on the next scheduler pass, not inside the caller.
    push({now_, 0, &owner, {}, nullptr, 0.0f, id, 0, true});
    return id;
}

void Scheduler::stopSequences(const Component& owner) {
    for (Entry& e : heap_)
        if (e.target == &owner && e.sequenceId != 0 && e.alive) {
            e.alive = false;
            ++deadCount_;
            const int id = e.sequenceId;
            std::erase_if(sequences_, [id](const Sequencer& s) { return s.id == id; });
        }
}

void Scheduler::dropComponent(const Component& target) {
    cancel(target);
    stopSequences(target);
}

void Scheduler::clear() {
    heap_.clear();
    sequences_.clear();
    deadCount_ = 0;
}

size_t Scheduler::pending() const {
    return heap_.size() - deadCount_;
}

void Scheduler::advanceSequence(Entry e) {
    auto it = std::find_if(sequences_.begin(), sequences_.end(),
                           [&](const Sequencer& s) { return s.id == e.sequenceId; });
    if (it == sequences_.end()) return;
    const int id = e.sequenceId;
    while (true) {
        // The vector may grow while a step runs (a step that starts a sequence): look again.
        it = std::find_if(sequences_.begin(), sequences_.end(),
                          [&](const Sequencer& s) { return s.id == id; });
        if (it == sequences_.end()) return;  // stopped by its own step
        auto& steps = it->seq.steps_;
        if (e.step >= steps.size()) {
            sequences_.erase(it);
            return;
        }
        // The index moves on before the step runs. Steps with no wait between them run in the same
        // pass.
        Sequence::Step& step = steps[e.step++];
        if (!step.fn) {
            // The wait counts from this pass, not from the old due time: wait(1) reached at 3.02
            // is due at 4.02.
            e.due = now_ + std::max(0.0f, step.wait);
            push(std::move(e));
            return;
        }
        std::function<void()> fn = step.fn;  // the step may stop its own sequence
        fn();
        if (e.target->isDestroyed()) return;
    }
}

void Scheduler::run(double now) {
    now_ = now;
    const long long limit = nextSeq_;  // entries made while firing wait for the next pass
    std::vector<Entry> deferred;
    // Float frame times add up with rounding: a call due within 10 µs of now is due now.
    const double horizon = now + 1e-5;
    while (!heap_.empty() && heap_.front().due <= horizon) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Entry e = std::move(heap_.back());
        heap_.pop_back();
        if (!e.alive) {
            --deadCount_;
            continue;
        }
        if (e.seq >= limit) {
            // Set aside rather than pushed back, since the loop would pop the same due entry again
            // without end.
            deferred.push_back(std::move(e));
            continue;
        }
        if (e.sequenceId != 0) {
            advanceSequence(std::move(e));
            continue;
        }
        Component* target = e.target;
        const Operation* fn = e.fn;
        if (e.period > 0.0f) {
            // Adding to the due time avoids drift: with period 0.5, a call due at 1.0 and run at
            // 1.2 is next due at 1.5. Run at 1.7, 1.5 is already past, so it moves to 2.2.
            e.due += e.period;
            if (e.due <= horizon) e.due = now + e.period;  // never catch up in a burst
            // Pushed before the call, so that an operation that cancels itself finds its next
            // entry in the heap.
            push(std::move(e));
        }
        (*fn)(*target, Arg{});
    }
    // These bypass push() to keep their seq, and so their order among calls due together.
    for (Entry& e : deferred) {
        heap_.push_back(std::move(e));
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
}

}  // namespace engine
