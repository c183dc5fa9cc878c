#pragma once

#include <condition_variable>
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
    // call run itself.
    // Calls from several threads at once run one after the other. Where no thread can be
    // started (a process limit), the parts it would have run are run on the calling thread.
    void run(unsigned parts, const std::function<void(unsigned part)>& work);

  private:
    void serve(unsigned part);

    std::mutex runMutex_; // one job at a time
    std::mutex mutex_;    // guards everything below
    std::condition_variable jobReady_;
    std::condition_variable partDone_;
    const std::function<void(unsigned)>* work_ = nullptr;
    unsigned parts_ = 0;
    unsigned partsDone_ = 0;
    std::uint64_t job_ = 0;
    bool ending_ = false;
    // Last, so that the threads end before what they use goes.
    std::vector<std::jthread> threads_; // threads_[i] runs part i + 1
};

} // namespace measure
