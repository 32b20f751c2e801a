#pragma once
// The one pool of worker threads: work done aside (a font baked while the scene is built, a
// clip decoded before it is first heard) and work split across cores (the terrain's meshes).
//
// Where no thread can be started (a browser page without shared memory) the queue has no
// workers: a submitted job runs when its result is first waited for, and a parallelFor runs on
// the caller alone.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// The cores this process may use: those its affinity allows, fewer when its control group's
/// CPU quota is smaller. Read once, on the first call; at least 1.
int usableCores();

/// Cores a control group's "cpu.max" text allows ("max 100000" or "<quota> <period>", quota
/// and period in microseconds), a part-used core counted whole; `cores` when the text sets no
/// limit or cannot be read.
int coresAllowedByCpuMax(const std::string& cpuMax, int cores);

class JobQueue {
public:
    /// Starts `workers` threads (none: every job runs on the thread that waits for it).
    explicit JobQueue(int workers);
    /// Shuts the queue down (see shutdown).
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    int workers() const { return int(threads_.size()); }

    /// Runs `fn` on a worker; the future gives its result, or rethrows what it threw. Without
    /// workers (none started, or shut down) `fn` runs when the future is first waited for. A job
    /// submitted from one of this queue's workers runs there and then, so a job that waits for
    /// one it submitted cannot wait behind itself.
    template <class F>
    auto submit(F&& fn) -> std::future<std::invoke_result_t<std::decay_t<F>>> {
        using R = std::invoke_result_t<std::decay_t<F>>;
        if (onWorker()) {
            std::packaged_task<R()> now(std::forward<F>(fn));
            auto done = now.get_future();
            now();
            return done;
        }
        if (!accepting()) return std::async(std::launch::deferred, std::forward<F>(fn));
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(fn));
        auto done = task->get_future();
        push([task] { (*task)(); });
        return done;
    }

    /// Calls fn(0) … fn(n - 1), on the caller and the idle workers together, and returns once
    /// every call has returned. The calls may come in any order and at once. When a call
    /// throws, the calls not yet begun are skipped and the first exception is rethrown here.
    /// May be called from inside a job or another parallelFor.
    void parallelFor(size_t n, const std::function<void(size_t)>& fn);

    /// Runs the jobs already queued, then stops the workers and joins them. Later jobs run as
    /// on a queue without workers.
    void shutdown();

private:
    bool accepting() const;
    bool onWorker() const;
    /// Queues a job for the workers; runs it here when the queue has shut down meanwhile.
    void push(std::function<void()> job);
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

/// The program's queue: one worker fewer than the usable cores (the caller of a parallelFor is
/// the last), at least one, and none where no thread can be started.
JobQueue& jobQueue();

}  // namespace engine
