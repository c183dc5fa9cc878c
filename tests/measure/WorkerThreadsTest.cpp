#include "measure/WorkerThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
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

long threadsOfThisProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(begin(tasks), end(tasks));
}

bool eachPartRanOnce(measure::WorkerThreads& threads, unsigned parts) {
    std::vector<std::atomic<int>> calls(parts);
    threads.run(parts, [&](unsigned part) { calls[part].fetch_add(1); });
    return std::all_of(calls.begin(), calls.end(), [](const auto& count) { return count == 1; });
}

// The threads of the run after endAfterNextRun end on their own, without the object going;
// a later run starts new ones and still gets each of its parts once.
TEST(WorkerThreadsTest, ThreadsEndAfterTheRunTheyWereToldOf) {
    const long before = threadsOfThisProcess();
    measure::WorkerThreads threads;
    ASSERT_TRUE(eachPartRanOnce(threads, 8));
    ASSERT_EQ(threadsOfThisProcess(), before + 7);

    threads.endAfterNextRun();
    EXPECT_TRUE(eachPartRanOnce(threads, 8));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (threadsOfThisProcess() != before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(threadsOfThisProcess(), before);

    for (int job = 0; job < 50; ++job) {
        ASSERT_TRUE(eachPartRanOnce(threads, 5)) << "job " << job;
    }
    EXPECT_EQ(threadsOfThisProcess(), before + 4);
}

// Work handed to the next run is done once, by the thread that calls run, before run returns;
// a run of one part does not do it, and it can then be taken back, so that no later run does.
TEST(WorkerThreadsTest, AlongsideTaskIsDoneByTheCallerOfTheNextRunOfSeveralParts) {
    measure::WorkerThreads threads;
    int done = 0;
    std::thread::id doneOn;
    const auto task = [&] {
        ++done;
        doneOn = std::this_thread::get_id();
    };

    threads.alongsideNextRun(task);
    ASSERT_TRUE(eachPartRanOnce(threads, 8));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(doneOn, std::this_thread::get_id());
    EXPECT_FALSE(threads.takeBackAlongside());
    ASSERT_TRUE(eachPartRanOnce(threads, 8));
    EXPECT_EQ(done, 1);

    threads.alongsideNextRun(task);
    ASSERT_TRUE(eachPartRanOnce(threads, 1));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(threads.takeBackAlongside());
    ASSERT_TRUE(eachPartRanOnce(threads, 8));
    EXPECT_EQ(done, 1);
}

} // namespace
