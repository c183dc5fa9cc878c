#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace measure {

// Threads kept asleep between jobs, so that a job split over many cores does not pay for
// starting them each time (about 50 µs a thread on a busy machine, a third of the time it
// takes all cores to sum a 100 MB image). Made on first use and ended when the program ends.
class WorkerThreads {
  public:
    static WorkerThreads& shared();

    WorkerThreads() = default;
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Calls work(part) for every part in [0, parts): part 0 on the calling thread, the others
    // on threads of their own, and returns when all have returned. `work` must not throw, nor
    // call run itself. Calls from several threads at once run one after the other. Where no
    // thread can be started (a process limit), the parts it would have run are run on the
    // calling thread.
    void run(unsigned parts, const std::function<void(unsigned part)>& work);

  private:
    // Serves jobs after `seen`, the last one published before the thread was made.
    void serve(unsigned part, std::uint64_t seen);

    std::mutex runMutex_; // one job at a time
    // The job's number and its number of parts in one word, so that a thread waking late
    // never pairs one job's number with another's parts. Threads sleep on it (a futex: one
    // system call wakes them all, and none waits for a lock to see its part).
    std::atomic<std::uint64_t> job_{0};
    std::atomic<unsigned> partsLeft_{0};
    std::atomic<bool> ending_{false};
    // Set before a job is published and kept until all its parts have returned.
    const std::function<void(unsigned)>* work_ = nullptr;
    // Last, so that the threads end before what they use goes.
    std::vector<std::jthread> threads_; // threads_[i] runs part i + 1
};

} // namespace measure
