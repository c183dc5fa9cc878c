#pragma once

#include "WorkerThreads.h"

#include <functional>
#include <future>
#include <utility>

namespace measure {

// Work of the calling thread that needs no result of the next run of WorkerThreads: done by
// that run once its threads are at work, so that it overlaps the run, or else by get(), or at
// the latest when the object goes. What the work raises is raised by get(). The next run is
// the process's: one such object at a time, on the thread whose reads it overlaps.
template <typename Result>
class WorkAlongsideNextRun {
  public:
    explicit WorkAlongsideNextRun(std::function<Result()> work)
        : task_(std::move(work)), result_(task_.get_future()) {
        WorkerThreads::shared().alongsideNextRun([this] { task_(); });
    }
    ~WorkAlongsideNextRun() { doUnlessDone(); }
    WorkAlongsideNextRun(const WorkAlongsideNextRun&) = delete;
    WorkAlongsideNextRun& operator=(const WorkAlongsideNextRun&) = delete;

    Result get() {
        doUnlessDone();
        return result_.get();
    }

  private:
    void doUnlessDone() {
        if (WorkerThreads::shared().takeBackAlongside()) {
            task_();
        }
    }

    std::packaged_task<Result()> task_;
    std::future<Result> result_;
};

} // namespace measure
