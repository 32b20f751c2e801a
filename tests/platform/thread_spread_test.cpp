/*
 * Checks, on real kernel threads, that threads picked by name prefix and number are each pinned to
 * one core and later released, then checks the arithmetic on CPU time and the hold-or-release
 * decision with plain values. The fixture starts named threads and parks them, so the tests can
 * read each one's affinity mask by thread id. Masks are compared with the one the test thread had
 * at the start, which new threads inherit. The last two tests start no threads.
 */
#include "engine/platform/thread_spread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Cores come out in ascending order, so two results compare directly and index i is the i-th
// lowest allowed core. A tid of 0 means the calling thread.
std::vector<int> coresOf(pid_t tid) {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(tid, sizeof set, &set), 0);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) cores.push_back(c);
    return cores;
}

// Threads with the given names, parked until the fixture ends.
class NamedThreads : public ::testing::Test {
protected:
    // Call once per test: the final wait compares all registered threads with this call's names.
    // Each thread names itself before registering, so every name is in place on return.
    void start(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            threads_.emplace_back([this, name] {
                pthread_setname_np(pthread_self(), name.c_str());
                std::unique_lock lock(m_);
                tids_.push_back({name, pid_t(syscall(SYS_gettid))});
                // The starter and the parked threads wait on the same variable, so waking just one
                // could miss the starter.
                cv_.notify_all();
                cv_.wait(lock, [this] { return done_; });
            });
        }
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return tids_.size() == names.size(); });
    }
    // An unknown name gives 0, which the affinity calls take as the calling thread, so ask only
    // for started names.
    pid_t tidOf(const std::string& name) {
        std::lock_guard lock(m_);
        for (const auto& [n, tid] : tids_)
            if (n == name) return tid;
        return 0;
    }
    void TearDown() override {
        {
            std::lock_guard lock(m_);
            done_ = true;
        }
        // Notified and joined outside the lock, since each thread must retake m_ to leave its
        // wait.
        cv_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // Guards done_ and tids_; threads_ is touched by the test thread alone.
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::vector<std::pair<std::string, pid_t>> tids_;
    std::vector<std::thread> threads_;
};

TEST_F(NamedThreads, EachNumberedThreadGetsACoreOfItsOwnAndOthersAreLeftAlone) {
    const std::vector<int> allowed = coresOf(0);
    // Capped by the core count, because with too few cores no thread is pinned.
    const int n = std::min<int>(3, int(allowed.size()));
    std::vector<std::string> names;
    // Started in descending order (2, 1, 0 for three), so creation order cannot pass for number
    // order.
    for (int i = n - 1; i >= 0; --i) names.push_back("spreadtst-" + std::to_string(i));
    // Not the prefix and a number: a different name, a name with more after the number, none.
    for (const char* other : {"spreadtst-1x", "spreadtst-", "other-0"}) names.push_back(other);
    start(names);

    EXPECT_EQ(engine::spreadThreadsOverCores("spreadtst-"), n);
    std::set<int> used;
    for (int i = 0; i < n; ++i) {
        const std::vector<int> cores = coresOf(tidOf("spreadtst-" + std::to_string(i)));
        ASSERT_EQ(cores.size(), 1u) << "thread " << i;
        // In the order of the numbers, over the process's own cores.
        EXPECT_EQ(cores[0], allowed[size_t(i)]) << "thread " << i;
        used.insert(cores[0]);
    }
    EXPECT_EQ(int(used.size()), n);
    for (const char* other : {"spreadtst-1x", "spreadtst-", "other-0"})
        EXPECT_EQ(coresOf(tidOf(other)), allowed) << other;
    EXPECT_EQ(coresOf(0), allowed) << "the calling thread keeps its cores";
}

TEST_F(NamedThreads, MoreThreadsThanCoresAreLeftToTheKernel) {
    const std::vector<int> allowed = coresOf(0);
    // Started before the mask is narrowed, or the threads would inherit the single core.
    start({"spreadtst-0", "spreadtst-1"});
    // The caller may now run on one core only: two threads cannot have one each.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(allowed[0], &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int held = engine::spreadThreadsOverCores("spreadtst-");
    cpu_set_t all;
    CPU_ZERO(&all);
    for (int c : allowed) CPU_SET(c, &all);
    // Restored before the checks, so later tests in this process get all cores back.
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);

    EXPECT_EQ(held, 0);
    EXPECT_EQ(coresOf(tidOf("spreadtst-0")), allowed);
    EXPECT_EQ(coresOf(tidOf("spreadtst-1")), allowed);
    EXPECT_EQ(engine::spreadThreadsOverCores("nosuchthread-"), 0);
}

TEST_F(NamedThreads, ReleasedThreadsMayRunOnAllTheProcesssCoresAgain) {
    const std::vector<int> allowed = coresOf(0);
    start({"spreadtst-0", "spreadtst-1", "other-1"});
    // The result is ignored: a one-core machine pins nothing, yet both threads still count as
    // released below.
    engine::spreadThreadsOverCores("spreadtst-");
    EXPECT_EQ(engine::releaseThreads("spreadtst-"), 2);
    EXPECT_EQ(coresOf(tidOf("spreadtst-0")), allowed);
    EXPECT_EQ(coresOf(tidOf("spreadtst-1")), allowed);
    EXPECT_EQ(coresOf(tidOf("other-1")), allowed);
}

TEST(CoreBusyTime, CountsWorkOfTheGivenCoresOnly) {
    // user nice system idle iowait irq softirq steal guest guest_nice, in ticks of 1/100 s.
    const std::string stat =
        "cpu  900 90 900 9000 900 90 90 900 0 0\n"
        "cpu0 100 10 100 1000 100 10 10 100 0 0\n"
        "cpu1 200 20 200 2000 200 20 20 200 0 0\n"
        "cpu12 300 30 300 3000 300 30 30 300 0 0\n"
        "intr 123456 0 0\n"
        "cpu3 broken\n"
        "ctxt 999\n";
    // Core 0 has 100 + 10 + 100 + 10 + 10 = 230 busy ticks, which at 100 per second is 2300 ms.
    // Asking for core 1 must not pick up cpu12.
    struct Case {
        std::vector<int> cores;
        double ms;
    } cases[] = {
        {{0}, 2300},  // user, nice, system, irq, softirq: not idle, iowait or stolen
        {{0, 1}, 2300 + 4600},
        {{12}, 6900},  // two digits
        {{1, 12}, 4600 + 6900},
        {{2}, 0},  // not listed
        {{3}, 0},  // unreadable line
        {{}, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(engine::busyMs(stat, c.cores, 100), c.ms);
    EXPECT_DOUBLE_EQ(engine::busyMs(stat, {0}, 1000), 230);
    // A tick rate of zero gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(engine::busyMs(stat, {0}, 0), 0);
}

TEST(CoreHolderJudgement, LetsGoUnderOthersLoadAndHoldsAgainOnlyWellBelowIt) {
    // The cases are built from the default thresholds and need holdBelow < releaseAbove < 1. The
    // gap between the two keeps the state from flipping back and forth on small load changes.
    const engine::CoreHolder::Settings s;
    struct Case {
        bool holding;
        double others;  // cores
        bool hold;
    } cases[] = {
        {true, 0.0, true},
        {true, s.releaseAbove, true},
        {true, s.releaseAbove + 0.01, false},
        {true, 1.0, false},
        {false, 1.0, false},
        {false, (s.releaseAbove + s.holdBelow) / 2, false},  // between: stays as it is
        {true, (s.releaseAbove + s.holdBelow) / 2, true},
        {false, s.holdBelow - 0.01, true},
        {false, 0.0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::CoreHolder::shouldHold(c.holding, c.others, s), c.hold)
            << c.holding << " " << c.others;
}

}  // namespace
