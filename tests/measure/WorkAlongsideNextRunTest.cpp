#include "measure/WorkAlongsideNextRun.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

using measure::WorkAlongsideNextRun;
using measure::WorkerThreads;

void runParts(unsigned parts) {
    WorkerThreads::shared().run(parts, [](unsigned) {});
}

// Counts the calls and the thread of the last one.
struct Calls {
    int count = 0;
    std::thread::id thread;

    int record() {
        ++count;
        thread = std::this_thread::get_id();
        return count * 10;
    }
};

} // namespace

// The next run of several parts does the work on its calling thread, before get(); get()
// hands out that result and does nothing more, nor does any later run or the object's end.
TEST(WorkAlongsideNextRunTest, NextRunOfSeveralPartsDoesTheWorkOnce) {
    Calls calls;
    {
        WorkAlongsideNextRun<int> work([&] { return calls.record(); });
        runParts(1);
        EXPECT_EQ(calls.count, 0);
        runParts(6);
        EXPECT_EQ(calls.count, 1);
        EXPECT_EQ(calls.thread, std::this_thread::get_id());
        runParts(6);
        EXPECT_EQ(work.get(), 10);
    }
    runParts(6);
    EXPECT_EQ(calls.count, 1);
    EXPECT_FALSE(WorkerThreads::shared().takeBackAlongside());
}

// Without such a run, get() does the work, or else the object's end does; either way once,
// and no later run finds it.
TEST(WorkAlongsideNextRunTest, WithoutARunGetOrTheEndDoesTheWorkOnce) {
    Calls calls;
    {
        WorkAlongsideNextRun<int> work([&] { return calls.record(); });
        runParts(1);
        EXPECT_EQ(work.get(), 10);
    }
    EXPECT_EQ(calls.count, 1);
    {
        const WorkAlongsideNextRun<int> unasked([&] { return calls.record(); });
        EXPECT_EQ(calls.count, 1);
    }
    EXPECT_EQ(calls.count, 2);
    runParts(6);
    EXPECT_EQ(calls.count, 2);
    EXPECT_FALSE(WorkerThreads::shared().takeBackAlongside());
}

// What the work raises reaches get(), not the run that did it.
TEST(WorkAlongsideNextRunTest, WhatTheWorkRaisesIsRaisedByGet) {
    WorkAlongsideNextRun<void> work([] { throw std::runtime_error("kaputt"); });
    EXPECT_NO_THROW(runParts(6));
    EXPECT_THROW(work.get(), std::runtime_error);
}
