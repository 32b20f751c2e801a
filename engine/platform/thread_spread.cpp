/*
 * Pins a process's numbered worker threads to one core each through the Linux affinity calls, and
 * undoes it when other programs need those cores. Threads are found by reading their names under
 * /proc/self/task, then matched in number order with the cores the calling thread may use.
 * CoreHolder drives this per frame: it compares the cores' busy time from /proc/stat with the
 * process's own CPU time over a window, and the difference decides whether to pin or release.
 * Where affinity cannot be read, the core list is empty and nothing is pinned.
 */
#include "engine/platform/thread_spread.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {

// The number after `prefix` in `name`, or -1 when the name is not the prefix and a number.
long numberAfter(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    const std::string digits = name.substr(prefix.size());
    // Nine digits at most, so that atol cannot overflow even a 32-bit long. With the prefix "w",
    // "w12" gives 12, while "w" and "w1a" give -1.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(),
                                          [](unsigned char c) { return std::isdigit(c) != 0; }))
        return -1;
    return std::atol(digits.c_str());
}

// A browser page runs on one thread and has no say over where: it holds no core.
int getAffinity(cpu_set_t& set) {
#ifdef __EMSCRIPTEN__
    (void)set;
    errno = ENOSYS;
    return -1;
#else
    return sched_getaffinity(0, sizeof set, &set);
#endif
}

int setAffinity(pid_t thread, const cpu_set_t& set) {
#ifdef __EMSCRIPTEN__
    (void)thread, (void)set;
    errno = ENOSYS;
    return -1;
#else
    return sched_setaffinity(thread, sizeof set, &set);
#endif
}

cpu_set_t setOf(const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores) CPU_SET(c, &set);
    return set;
}

// This process's threads named `prefix` and a number, in the order of the numbers.
std::vector<pid_t> threadsNamed(const std::string& prefix) {
    std::vector<std::pair<long, pid_t>> threads;  // (number in the name, thread id)
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (!std::getline(comm, name)) continue;  // the thread has just ended
        const long n = numberAfter(name, prefix);
        if (n >= 0) threads.emplace_back(n, pid_t(std::atol(entry.path().filename().c_str())));
    }
    // Directory order promises nothing; sorting the pairs puts number 2 before number 10, so the
    // same worker meets the same core each time.
    std::sort(threads.begin(), threads.end());
    std::vector<pid_t> ids;
    for (const auto& t : threads) ids.push_back(t.second);
    return ids;
}

}  // namespace

// The answer belongs to the calling thread: called from a thread already held to one core, it
// would list just that core.
std::vector<int> allowedCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::vector<int> cores;
    if (getAffinity(allowed) != 0) return cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cores.push_back(c);
    return cores;
}

int spreadThreadsOverCores(const std::string& prefix) {
    const std::vector<int> cores = allowedCores();
    const std::vector<pid_t> threads = threadsNamed(prefix);
    // With fewer cores than threads two of them would have to share, so none is touched.
    if (threads.empty() || threads.size() > cores.size()) return 0;
    int held = 0;
    for (size_t i = 0; i < threads.size(); ++i) {
        // Threads numbered 0 and 1 on cores {0, 2, 5} get cores 0 and 2. A thread that ended
        // meanwhile fails the call and is not counted.
        const cpu_set_t one = setOf({cores[i]});
        if (setAffinity(threads[i], one) == 0) ++held;
    }
    return held;
}

int releaseThreads(const std::string& prefix) {
    const std::vector<int> cores = allowedCores();
    if (cores.empty()) return 0;
    const cpu_set_t all = setOf(cores);
    int released = 0;
    for (pid_t t : threadsNamed(prefix))
        if (setAffinity(t, all) == 0) ++released;
    return released;
}
double busyMs(const std::string& procStat, const std::vector<int>& cores, long ticksPerSecond) {
    if (ticksPerSecond <= 0) return 0;
    std::istringstream in(procStat);
    std::string line;
    double ticks = 0;
    while (std::getline(in, line)) {
        // "cpuN user nice system idle iowait irq softirq steal ..."; the "cpu" total has no N.
        if (line.size() < 4 || line.compare(0, 3, "cpu") != 0 || !std::isdigit(uint8_t(line[3])))
            continue;
        std::istringstream fields(line.substr(3));
        int core = -1;
        double user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0;
        if (!(fields >> core >> user >> nice >> system >> idle >> iowait >> irq >> softirq))
            continue;
        // For "cpu0 100 0 50 800 10 0 5" the sum is 155 ticks, which at 100 ticks per second makes
        // 1550 ms.
        if (std::find(cores.begin(), cores.end(), core) != cores.end())
            ticks += user + nice + system + irq + softirq;
    }
    return ticks * 1000.0 / double(ticksPerSecond);
}

CoreHolder::CoreHolder(std::string prefix) : prefix_(std::move(prefix)), cores_(allowedCores()) {
    holding_ = spreadThreadsOverCores(prefix_) > 0;
}

// Two thresholds keep the state from flapping: with the defaults, others' use of 0.2 cores leaves
// held threads held and free threads free.
bool CoreHolder::shouldHold(bool holdingNow, double othersCores, const Settings& s) {
    return holdingNow ? othersCores <= s.releaseAbove : othersCores < s.holdBelow;
}

bool CoreHolder::sample(double& busy, double& own) const {
    std::ifstream stat("/proc/stat");
    if (!stat) return false;
    std::stringstream text;
    text << stat.rdbuf();
    busy = busyMs(text.str(), cores_, sysconf(_SC_CLK_TCK));
    rusage ru{};
    if (getrusage(RUSAGE_SELF, &ru) != 0) return false;
    own = 1000.0 * double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
          1e-3 * double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
    return true;
}

void CoreHolder::update() {
    const double nowSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // The first successful sample is only the baseline; a failed one is tried again at the next
    // call.
    if (!started_) {
        started_ = sample(busy_, own_);
        since_ = nowSeconds;
        return;
    }
    const double span = nowSeconds - since_;
    if (span < settings.windowSeconds) return;
    double busy = 0, own = 0;
    // On failure the window's start stays put, so the next call judges a longer span.
    if (!sample(busy, own)) return;
    // The cores' busy time is counted in clock ticks, the process's own exactly: a few ticks
    // either way over a window.
    const double others = std::max(0.0, (busy - busy_) - (own - own_)) / (span * 1000.0);
    since_ = nowSeconds;
    busy_ = busy;
    own_ = own;
    const bool hold = shouldHold(holding_, others, settings);
    if (hold == holding_) return;
    if (hold) {
        // If no thread could be held, holding_ stays false and the next window tries again.
        holding_ = spreadThreadsOverCores(prefix_) > 0;
        if (holding_) logInfo("render", "rasteriser threads held to a core each again");
    } else {
        releaseThreads(prefix_);
        holding_ = false;
        logInfo("render", "rasteriser threads let go: other programs keep the cores busy");
    }
}

}  // namespace engine
