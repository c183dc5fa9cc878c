#include "WorkerThreads.h"

#include <algorithm>
#include <system_error>

namespace measure {

WorkerThreads& WorkerThreads::shared() {
    static WorkerThreads threads;
    return threads;
}

WorkerThreads::~WorkerThreads() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    jobReady_.notify_all();
    threads_.clear();
}

void WorkerThreads::run(unsigned parts, const std::function<void(unsigned part)>& work) {
    if (parts <= 1) {
        if (parts == 1) {
            work(0);
        }
        return;
    }
    const std::lock_guard oneJob(runMutex_);
    while (threads_.size() + 1 < parts) {
        try {
            const auto part = static_cast<unsigned>(threads_.size() + 1);
            threads_.emplace_back([this, part] { serve(part); });
        } catch (const std::system_error&) {
            break;
        }
    }
    const auto onThreads = std::min<unsigned>(parts, static_cast<unsigned>(threads_.size() + 1));
    {
        const std::lock_guard lock(mutex_);
        work_ = &work;
        parts_ = onThreads;
        partsDone_ = 0;
        ++job_;
    }
    jobReady_.notify_all();
    work(0);
    for (unsigned part = onThreads; part < parts; ++part) {
        work(part);
    }
    std::unique_lock lock(mutex_);
    partDone_.wait(lock, [&] { return partsDone_ == onThreads - 1; });
    work_ = nullptr;
}

void WorkerThreads::serve(unsigned part) {
    std::uint64_t jobSeen = 0;
    std::unique_lock lock(mutex_);
    while (true) {
        jobReady_.wait(lock, [&] { return ending_ || job_ != jobSeen; });
        if (ending_) {
            return;
        }
        jobSeen = job_;
        if (part >= parts_) {
            continue;
        }
        const std::function<void(unsigned)>& work = *work_;
        lock.unlock();
        work(part);
        lock.lock();
        if (++partsDone_ == parts_ - 1) {
            partDone_.notify_one();
        }
    }
}

} // namespace measure
