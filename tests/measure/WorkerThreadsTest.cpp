#include "measure/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class WorkerThreadsPartsTest : public testing::TestWithParam<unsigned> {};

// Many jobs one after the other, so that threads still leaving one job meet the next: every
// part of every job runs exactly once, and run returns only after all of them.
TEST_P(WorkerThreadsPartsTest, EveryPartRunsOnceBeforeRunReturns) {
    const unsigned parts = GetParam();
    measure::WorkerThreads threads;
    for (int job = 0; job < 300; ++job) {
        std::vector<std::atomic<int>> calls(parts);
        threads.run(parts, [&](unsigned part) {
            if (part % 3 == 1) {
                std::this_thread::yield();
            }
            calls[part].fetch_add(1, std::memory_order_relaxed);
        });
        for (unsigned part = 0; part < parts; ++part) {
            ASSERT_EQ(calls[part].load(), 1) << "job " << job << ", part " << part;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PartCounts, WorkerThreadsPartsTest,
                         testing::Values(0u, 1u, 2u, 7u, 15u, 40u));

// Two callers at once share the threads; each job still gets each of its parts once.
TEST(WorkerThreadsTest, CallersFromTwoThreadsEachGetTheirParts) {
    measure::WorkerThreads threads;
    auto caller = [&](unsigned parts, std::atomic<bool>& wrong) {
        for (int job = 0; job < 200; ++job) {
            std::vector<std::atomic<int>> calls(parts);
            threads.run(parts, [&](unsigned part) { calls[part].fetch_add(1); });
            for (auto& count : calls) {
                if (count.load() != 1) {
                    wrong = true;
                }
            }
        }
    };
    std::atomic<bool> firstWrong{false};
    std::atomic<bool> secondWrong{false};
    std::thread first(caller, 5u, std::ref(firstWrong));
    std::thread second(caller, 11u, std::ref(secondWrong));
    first.join();
    second.join();
    EXPECT_FALSE(firstWrong.load());
    EXPECT_FALSE(secondWrong.load());
}

} // namespace
