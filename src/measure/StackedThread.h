#pragma once

#include <cstddef>
#include <functional>

#include <pthread.h>

namespace measure {

// A thread whose stack is mapped when the object is made, so that it can be mapped before any
// thread of a job runs, and joined when the object goes. The C library maps each new thread's
// stack when it starts it; started one after the other while the threads before read and fault
// in their pages, each mapping waited for the process's memory map, and 14 threads took twice as
// long to start (docs/performance.md).
class StackedThread {
  public:
    // `body` runs on the thread once it is started.
    explicit StackedThread(std::function<void()> body);
    ~StackedThread();
    StackedThread(const StackedThread&) = delete;
    StackedThread& operator=(const StackedThread&) = delete;

    // False where no memory was to be had for the stack.
    bool hasStack() const { return stack_ != nullptr; }
    // Runs the body on the thread; false where it cannot be started (a process limit). At most
    // once; throws nothing, so that it can follow the publishing of a job.
    bool start();

  private:
    static void* enter(void* thread);

    void* stack_ = nullptr;
    std::function<void()> body_;
    pthread_t handle_{};
    bool started_ = false;
};

} // namespace measure
