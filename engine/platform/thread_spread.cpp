#include "engine/platform/thread_spread.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sched.h>
#include <sys/types.h>
#endif

namespace engine {

#ifdef __linux__

namespace {

// The number after `prefix` in `name`, or -1 when the name is not the prefix and a number.
long numberAfter(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(),
                                          [](unsigned char c) { return std::isdigit(c) != 0; }))
        return -1;
    return std::atol(digits.c_str());
}

}  // namespace

int spreadThreadsOverCores(const std::string& prefix) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cores.push_back(c);

    std::vector<std::pair<long, pid_t>> threads;  // (number in the name, thread id)
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (!std::getline(comm, name)) continue;  // the thread has just ended
        const long n = numberAfter(name, prefix);
        if (n >= 0) threads.emplace_back(n, pid_t(std::atol(entry.path().filename().c_str())));
    }
    if (threads.empty() || threads.size() > cores.size()) return 0;
    std::sort(threads.begin(), threads.end());

    int held = 0;
    for (size_t i = 0; i < threads.size(); ++i) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cores[i], &one);
        if (sched_setaffinity(threads[i].second, sizeof one, &one) == 0) ++held;
    }
    return held;
}

#else

int spreadThreadsOverCores(const std::string&) {
    return 0;
}

#endif

}  // namespace engine
