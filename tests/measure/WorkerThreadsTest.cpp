#include "measure/WorkerThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

// Allocations the current thread may still make before one fails; below zero, none fails.
thread_local long allocationsBeforeFailure = -1;

} // namespace

// The replacements are not inlined: the compiler would see free() meet a pointer from new.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (allocationsBeforeFailure == 0) {
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0) {
        --allocationsBeforeFailure;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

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

// Woken together after their first job, the threads are kept each to a processor of its own among
// those the process may use (here the first four the test thread may run on), and only to such
// a processor.
TEST(WorkerThreadsTest, ThreadsKeepEachToOneOfTheAllowedProcessors) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    unsigned count = 0;
    for (int processor = 0; processor < CPU_SETSIZE && count < 4; ++processor) {
        if (CPU_ISSET(processor, &before)) {
            CPU_SET(processor, &allowed);
            ++count;
        }
    }
    if (count < 2) {
        GTEST_SKIP() << "one processor only";
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    std::map<std::thread::id, cpu_set_t> placementOf; // of each thread but this one
    {
        measure::WorkerThreads threads;
        std::mutex placementsMutex;
        const std::thread::id caller = std::this_thread::get_id();
        for (int run = 0; run < 20; ++run) {
            std::atomic<unsigned> started{0};
            threads.run(count, [&, run](unsigned) {
                // Held until every part has begun or a while has passed, so that the woken
                // threads take parts, not this thread alone.
                started.fetch_add(1);
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
                while (started.load() < count && std::chrono::steady_clock::now() < until) {
                }
                if (run == 0 || std::this_thread::get_id() == caller) {
                    return;
                }
                cpu_set_t placement;
                CPU_ZERO(&placement);
                sched_getaffinity(0, sizeof placement, &placement);
                const std::lock_guard lock(placementsMutex);
                placementOf[std::this_thread::get_id()] = placement;
            });
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    ASSERT_FALSE(placementOf.empty());
    cpu_set_t taken;
    CPU_ZERO(&taken);
    for (const auto& [thread, placement] : placementOf) {
        EXPECT_EQ(CPU_COUNT(&placement), 1);
        cpu_set_t outside;
        CPU_XOR(&outside, &placement, &allowed);
        CPU_AND(&outside, &outside, &placement);
        EXPECT_EQ(CPU_COUNT(&outside), 0) << "a thread kept to a processor not allowed";
        cpu_set_t shared;
        CPU_AND(&shared, &taken, &placement);
        EXPECT_EQ(CPU_COUNT(&shared), 0) << "two threads kept to one processor";
        CPU_OR(&taken, &taken, &placement);
    }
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

// A run whose caller runs out of memory, at whichever of its allocations, either does the job
// or fails with bad_alloc before any thread has started on it: no thread is left at work on a
// job whose caller has gone, and the next run still gets each part once.
TEST(WorkerThreadsTest, RunThatCannotAllocateLeavesNoThreadAtWork) {
    auto failEachAllocationInTurn = [] {
        for (long allowed = 0; allowed < 40; ++allowed) {
            measure::WorkerThreads threads;
            std::vector<std::atomic<int>> calls(6);
            bool failed = false;
            allocationsBeforeFailure = allowed;
            try {
                threads.run(6, [&](unsigned part) { calls[part].fetch_add(1); });
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            allocationsBeforeFailure = -1;
            for (const auto& count : calls) {
                if (count != (failed ? 0 : 1)) {
                    return false;
                }
            }
            if (!eachPartRanOnce(threads, 6)) {
                return false;
            }
        }
        return true;
    };
    std::packaged_task<bool()> probe(failEachAllocationInTurn);
    std::future<bool> done = probe.get_future();
    std::thread prober(std::move(probe));
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        prober.detach();
        FAIL() << "a run that could not allocate never returned";
    }
    prober.join();
    EXPECT_TRUE(done.get());
}

} // namespace
