#pragma once

#include "StackedThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace measure {

// Threads kept asleep between jobs, so that a job split over many cores does not pay for
// starting them each time (about 50 µs a thread on a busy machine, a third of the time it
// takes all cores to sum a 100 MB image). Made on first use and ended when the program ends,
// or after the run a caller names as the last (endAfterNextRun).
class WorkerThreads {
  public:
    static WorkerThreads& shared();

    WorkerThreads() = default;
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Calls work(part) once for every part in [0, parts) and returns when all have returned.
    // The parts are taken one at a time by the calling thread and the woken threads, each by
    // whichever is free first, so a thread that the machine wakes late holds nothing up; how
    // the parts fall on threads is not fixed (all may run on the calling thread). `work` must
    // not throw, nor call run itself. Calls from several threads at once run one after the
    // other. Where no thread can be started (a process limit), the calling thread runs more.
    void run(unsigned parts, const std::function<void(unsigned part)>& work);

    // The threads end once they have served the next run of more than one part, instead of going to
    // sleep; a later run starts new ones. For a short process whose last job that is: asleep at its
    // exit, each had to be woken to be ended, and on a busy machine the process was counted as
    // ended only when the last of them got a core (up to a scheduler tick, 4 ms, later).
    void endAfterNextRun();

    // Has the calling thread of the next run of more than one part do `task` once that run's
    // threads are at work, before it takes parts of its own: work that would otherwise need a
    // thread started for it (20-70 µs on the calling thread here) overlaps the run. `task` must
    // not throw. takeBackAlongside returns it where no run has done it yet, and an empty
    // function where one has.
    void alongsideNextRun(std::function<void()> task);
    std::function<void()> takeBackAlongside();

  private:
    // Serves the jobs after `before`, the job word when the thread was made, as long as the
    // generation is `generation`; asleep and after, on the processor kept for the `index`-th
    // thread.
    void serve(std::uint64_t before, unsigned generation, unsigned index);
    // Takes the next part of job `number` into `part`; false when none is left or the job
    // is no longer the current one.
    bool takePart(std::uint64_t number, unsigned& part);
    void finishPart();
    // Returns once every part taken by another thread has returned: awake for a short while,
    // then asleep.
    void waitForTakenParts();

    std::mutex runMutex_; // one job at a time
    // The job's number, its number of parts and the next part to take in one word, so that
    // a thread waking late never takes a part of another job than the one it checked. Threads
    // sleep on it (a futex: one system call wakes them all, and none waits for a lock).
    std::atomic<std::uint64_t> job_{0};
    std::atomic<unsigned> partsLeft_{0};
    // Threads serve while it is the one they were made in; it changes before a job is
    // published, so a thread that sees the job also sees it.
    std::atomic<unsigned> generation_{0};
    bool endAfterNextRun_ = false;    // guarded by runMutex_
    std::function<void()> alongside_; // guarded by runMutex_
    // Set before a job is published and kept until all its parts have returned.
    const std::function<void(unsigned)>* work_ = nullptr;
    // Last, so that the threads end before what they use goes. Ended threads are joined by
    // the next run or when the object goes.
    std::vector<std::unique_ptr<StackedThread>> endedThreads_;
    std::vector<std::unique_ptr<StackedThread>> threads_;
};

} // namespace measure
