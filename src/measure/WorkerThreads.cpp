#include "WorkerThreads.h"

#include <algorithm>
#include <system_error>

namespace measure {

namespace {

constexpr unsigned kPartBits = 16;

std::uint64_t jobWord(std::uint64_t number, unsigned parts) {
    return (number << kPartBits) | parts;
}
std::uint64_t numberOf(std::uint64_t job) {
    return job >> kPartBits;
}
unsigned partsOf(std::uint64_t job) {
    return static_cast<unsigned>(job & ((1u << kPartBits) - 1));
}

} // namespace

WorkerThreads& WorkerThreads::shared() {
    // Never destroyed: the threads sleep until the process ends them. Waking and joining each
    // at exit, their stacks unmapped one by one, cost a short process (spektrum --auswerten)
    // about a millisecond of its dozen.
    static WorkerThreads& threads = *new WorkerThreads;
    return threads;
}

WorkerThreads::~WorkerThreads() {
    ending_.store(true, std::memory_order_relaxed);
    job_.fetch_add(std::uint64_t{1} << kPartBits, std::memory_order_release);
    job_.notify_all();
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
    const unsigned mostParts = (1u << kPartBits) - 1;
    while (threads_.size() + 1 < std::min(parts, mostParts)) {
        try {
            const auto part = static_cast<unsigned>(threads_.size() + 1);
            // The job before this one: a thread that starts after the job is published must
            // still see it as new.
            const std::uint64_t before = job_.load(std::memory_order_relaxed);
            threads_.emplace_back([this, part, before] { serve(part, before); });
        } catch (const std::system_error&) {
            break;
        }
    }
    const auto onThreads = std::min<unsigned>(parts, static_cast<unsigned>(threads_.size() + 1));
    work_ = &work;
    partsLeft_.store(onThreads - 1, std::memory_order_relaxed);
    const std::uint64_t number = numberOf(job_.load(std::memory_order_relaxed)) + 1;
    job_.store(jobWord(number, onThreads), std::memory_order_release);
    job_.notify_all();
    work(0);
    for (unsigned part = onThreads; part < parts; ++part) {
        work(part);
    }
    for (unsigned left = partsLeft_.load(std::memory_order_acquire); left != 0;
         left = partsLeft_.load(std::memory_order_acquire)) {
        partsLeft_.wait(left, std::memory_order_acquire);
    }
    work_ = nullptr;
}

void WorkerThreads::serve(unsigned part, std::uint64_t seen) {
    while (true) {
        job_.wait(seen, std::memory_order_acquire);
        if (ending_.load(std::memory_order_relaxed)) {
            return;
        }
        seen = job_.load(std::memory_order_acquire);
        if (part >= partsOf(seen)) {
            continue;
        }
        (*work_)(part);
        if (partsLeft_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            partsLeft_.notify_one();
        }
    }
}

} // namespace measure
