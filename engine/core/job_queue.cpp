#include "engine/core/job_queue.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/core/threads.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

namespace engine {

namespace {

// The queue whose worker the calling thread is, if any.
thread_local const JobQueue* currentQueue = nullptr;

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// The "cpu.max" text of this process's own control group (version 2), empty when there is none.
std::string ownCpuMax() {
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        // "0::/the/group" is the version 2 hierarchy.
        if (line.rfind("0::", 0) != 0) continue;
        for (const std::string& path : {"/sys/fs/cgroup" + line.substr(3) + "/cpu.max",
                                        std::string("/sys/fs/cgroup/cpu.max")}) {
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            if (in && !text.str().empty()) return text.str();
        }
    }
    return {};
}
#endif

int readUsableCores() {
    int cores = int(std::thread::hardware_concurrency());
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
    cores = coresAllowedByCpuMax(ownCpuMax(), std::max(1, cores));
#endif
    return std::max(1, cores);
}

// One parallelFor's calls, shared by the caller and the helpers it queued; a helper that
// starts after the last call has finished finds nothing left and touches nothing else.
struct Loop {
    size_t n = 0;
    const std::function<void(size_t)>* fn = nullptr;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;  ///< threads inside the loop below
    std::exception_ptr error;

    void run() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++running;
        }
        for (size_t i; (i = next.fetch_add(1)) < n;) {
            try {
                (*fn)(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!error) error = std::current_exception();
                next = n;  // the calls not yet begun are skipped
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (--running == 0) idle.notify_all();
    }
};

}  // namespace

int coresAllowedByCpuMax(const std::string& cpuMax, int cores) {
    std::istringstream in(cpuMax);
    std::string quota;
    long long period = 0;
    if (!(in >> quota >> period) || quota == "max" || period <= 0) return cores;
    long long q = 0;
    try {
        q = std::stoll(quota);
    } catch (const std::exception&) {
        return cores;
    }
    if (q <= 0) return cores;
    const long long whole = (q + period - 1) / period;
    return int(std::clamp<long long>(whole, 1, cores));
}

int usableCores() {
    static const int cores = readUsableCores();
    return cores;
}

JobQueue::JobQueue(int workers) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

JobQueue::~JobQueue() {
    shutdown();
}

bool JobQueue::accepting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !stopping_ && !threads_.empty();
}

bool JobQueue::onWorker() const {
    return currentQueue == this;
}

void JobQueue::push(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stopping_ && !threads_.empty()) {
            jobs_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    job();
}

void JobQueue::work() {
    currentQueue = this;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

void JobQueue::parallelFor(size_t n, const std::function<void(size_t)>& fn) {
    if (n == 0) return;
    auto loop = std::make_shared<Loop>();
    loop->n = n;
    loop->fn = &fn;
    if (n > 1 && accepting()) {
        const size_t helpers = std::min(n - 1, threads_.size());
        for (size_t i = 0; i < helpers; ++i) push([loop] { loop->run(); });
    }
    loop->run();
    std::unique_lock<std::mutex> lock(loop->mutex);
    loop->idle.wait(lock, [&] { return loop->running == 0; });
    // The caller alone holds the exception from here: a helper that starts late and lets the
    // loop go last must not free it while the caller still reads it.
    if (std::exception_ptr error = std::exchange(loop->error, nullptr))
        std::rethrow_exception(error);
}

void JobQueue::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

JobQueue& jobQueue() {
    static JobQueue queue(threadsAvailable() ? std::max(1, usableCores() - 1) : 0);
    return queue;
}

}  // namespace engine
