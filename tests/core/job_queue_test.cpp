#include "engine/core/job_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

using engine::JobQueue;
using namespace std::chrono_literals;

TEST(JobQueue, OneWorkerRunsJobsInTheOrderSubmitted) {
    JobQueue q(1);
    std::vector<int> order;  // touched by the one worker only
    std::vector<std::future<void>> done;
    for (int i = 0; i < 200; ++i) done.push_back(q.submit([&order, i] { order.push_back(i); }));
    for (auto& d : done) d.get();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[size_t(i)], i);
}

TEST(JobQueue, ResultsAndExceptionsReachTheWaiter) {
    for (int workers : {0, 1, 3}) {
        SCOPED_TRACE(workers);
        // Held until the workers are joined: the worker that ran the job may drop its share of
        // the exception last, and the sanitiser cannot see the library's count of its owners.
        std::exception_ptr kept;
        JobQueue q(workers);
        auto answer = q.submit([] { return 42; });
        auto failed = q.submit([]() -> int { throw std::runtime_error("no such clip"); });
        EXPECT_EQ(answer.get(), 42);
        try {
            failed.get();
            ADD_FAILURE() << "the job's exception was lost";
        } catch (const std::runtime_error& e) {
            kept = std::current_exception();
            EXPECT_STREQ(e.what(), "no such clip");
        }
        q.shutdown();
    }
}

TEST(JobQueue, WithoutWorkersAJobRunsOnTheThreadThatWaits) {
    JobQueue q(0);
    std::thread::id ranOn;
    auto done = q.submit([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::thread::id()) << "ran before anyone waited";
    done.get();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(JobQueue, ParallelForCallsEachIndexOnce) {
    for (int workers : {0, 1, 7})
        for (size_t n : {size_t(0), size_t(1), size_t(5000)}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, " << n << " calls");
            JobQueue q(workers);
            std::vector<std::atomic<int>> calls(n);
            q.parallelFor(n, [&](size_t i) { calls[i].fetch_add(1); });
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(calls[i].load(), 1) << "index " << i;
        }
}

TEST(JobQueue, ParallelForRethrowsOnceEveryBegunCallHasReturned) {
    JobQueue q(3);
    std::atomic<int> inside{0}, begun{0};
    try {
        q.parallelFor(10000, [&](size_t i) {
            ++inside;
            ++begun;
            std::this_thread::sleep_for(10us);
            --inside;
            if (i == 20) throw std::out_of_range("chunk 20");
        });
        ADD_FAILURE() << "the call's exception was lost";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "chunk 20");
        EXPECT_EQ(inside.load(), 0) << "returned while calls were still running";
        EXPECT_LT(begun.load(), 10000) << "the calls after the failure were not skipped";
    }
}

// Every worker busy in an outer loop or job must still see the inner work done.
TEST(JobQueue, NestedUseFinishes) {
    JobQueue q(2);
    std::atomic<int> calls{0};
    q.parallelFor(8, [&](size_t) { q.parallelFor(8, [&](size_t) { ++calls; }); });
    EXPECT_EQ(calls.load(), 64);

    // Jobs that each wait for a job of their own, more of them than there are workers.
    std::vector<std::future<int>> outer;
    for (int i = 0; i < 6; ++i)
        outer.push_back(q.submit([&q, i] {
            int sum = 0;
            q.parallelFor(4, [&](size_t) {});
            sum += q.submit([i] { return i; }).get();
            return sum;
        }));
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(outer[size_t(i)].wait_for(20s), std::future_status::ready) << "job " << i;
        EXPECT_EQ(outer[size_t(i)].get(), i);
    }
}

TEST(JobQueue, ShutdownRunsWhatWasQueuedAndLaterJobsStillRun) {
    JobQueue q(1);
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    auto blocker = q.submit([open] { open.wait(); });
    std::vector<std::future<int>> queued;
    for (int i = 0; i < 10; ++i) queued.push_back(q.submit([i] { return i * i; }));
    gate.set_value();
    q.shutdown();
    blocker.get();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(queued[size_t(i)].wait_for(0s), std::future_status::ready) << "job " << i;
        EXPECT_EQ(queued[size_t(i)].get(), i * i);
    }
    EXPECT_EQ(q.submit([] { return 7; }).get(), 7);
    std::atomic<int> calls{0};
    q.parallelFor(3, [&](size_t) { ++calls; });
    EXPECT_EQ(calls.load(), 3);
}

TEST(UsableCores, ControlGroupQuotaLimitsTheCores) {
    struct Case {
        const char* cpuMax;
        int cores, expected;
    };
    const Case cases[] = {
        {"max 100000\n", 8, 8},      // no limit
        {"200000 100000\n", 8, 2},   // two cores' worth
        {"150000 100000\n", 8, 2},   // a part-used core counts whole
        {"50000 100000\n", 8, 1},    // less than one core still runs
        {"1600000 100000\n", 4, 4},  // a quota beyond the affinity changes nothing
        {"", 6, 6},                  // no control group
        {"lots 100000\n", 6, 6},     // not a number
        {"200000 0\n", 6, 6},        // no period
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::coresAllowedByCpuMax(c.cpuMax, c.cores), c.expected) << c.cpuMax;
    EXPECT_GE(engine::usableCores(), 1);
}

}  // namespace
