#include "WorkerThreads.h"

#include "ProcessorPlacement.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace measure {

namespace {

// The job word: its number, its number of parts and the next part not yet taken.
constexpr unsigned kPartBits = 16;
constexpr std::uint64_t kPartMask = (std::uint64_t{1} << kPartBits) - 1;

std::uint64_t jobWord(std::uint64_t number, unsigned parts, unsigned nextPart) {
    return (number << (2 * kPartBits)) | (std::uint64_t{parts} << kPartBits) | nextPart;
}
std::uint64_t numberOf(std::uint64_t job) {
    return job >> (2 * kPartBits);
}
unsigned partsOf(std::uint64_t job) {
    return static_cast<unsigned>((job >> kPartBits) & kPartMask);
}
unsigned nextPartOf(std::uint64_t job) {
    return static_cast<unsigned>(job & kPartMask);
}

// How long the caller stays on its core for the parts still running elsewhere before it sleeps.
// Such a part ends within one block's time, a few tens of µs; asleep, the caller waited for
// the futex wake-up, and on a busy machine until another program's time slice on its core
// ended, milliseconds. A part whose thread the machine has put aside takes milliseconds
// either way, so beyond this the caller sleeps instead of holding the core.
constexpr auto kAwakeWaitForParts = std::chrono::microseconds(150);

void pauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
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
    // A job without parts left to take, after which the threads end.
    generation_.fetch_add(1, std::memory_order_relaxed);
    job_.fetch_add(std::uint64_t{1} << (2 * kPartBits), std::memory_order_release);
    job_.notify_all();
    threads_.clear();
    endedThreads_.clear();
}

void WorkerThreads::endAfterNextRun() {
    const std::lock_guard oneJob(runMutex_);
    endAfterNextRun_ = true;
}

void WorkerThreads::alongsideNextRun(std::function<void()> task) {
    const std::lock_guard oneJob(runMutex_);
    alongside_ = std::move(task);
}

std::function<void()> WorkerThreads::takeBackAlongside() {
    const std::lock_guard oneJob(runMutex_);
    return std::exchange(alongside_, {});
}

bool WorkerThreads::takePart(std::uint64_t number, unsigned& part) {
    std::uint64_t job = job_.load(std::memory_order_acquire);
    while (numberOf(job) == number && nextPartOf(job) < partsOf(job)) {
        if (job_.compare_exchange_weak(job, job + 1, std::memory_order_acq_rel,
                                       std::memory_order_acquire)) {
            part = nextPartOf(job);
            return true;
        }
    }
    return false;
}

void WorkerThreads::finishPart() {
    if (partsLeft_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        partsLeft_.notify_one();
    }
}

void WorkerThreads::run(unsigned parts, const std::function<void(unsigned part)>& work) {
    if (parts <= 1) {
        if (parts == 1) {
            work(0);
        }
        return;
    }
    const std::lock_guard oneJob(runMutex_);
    const unsigned shared = std::min(parts, static_cast<unsigned>(kPartMask));
    // They have returned, or return as soon as they run.
    endedThreads_.clear();
    // The stacks of the threads still missing are mapped before the job is published: the
    // threads then start while the first of them already work, and a start no longer waits
    // for the memory map while they fault in their pages. All else that starting them
    // allocates is allocated then too: a failure once the job is published would leave threads
    // at work on it, its caller gone. A thread started after the job is published still sees
    // it as new, and one started for the last run ends after it.
    const std::uint64_t before = job_.load(std::memory_order_relaxed);
    const unsigned generation = generation_.load(std::memory_order_relaxed);
    std::vector<std::unique_ptr<StackedThread>> starting;
    while (threads_.size() + starting.size() + 1 < shared) {
        const auto index = static_cast<unsigned>(threads_.size() + starting.size());
        auto thread = std::make_unique<StackedThread>(
            [this, before, generation, index] { serve(before, generation, index); });
        if (!thread->hasStack()) {
            break;
        }
        starting.push_back(std::move(thread));
    }
    threads_.reserve(threads_.size() + starting.size());
    work_ = &work;
    partsLeft_.store(shared, std::memory_order_relaxed);
    const bool lastRun = std::exchange(endAfterNextRun_, false);
    if (lastRun) {
        generation_.fetch_add(1, std::memory_order_relaxed);
    }
    const std::uint64_t number = numberOf(before) + 1;
    job_.store(jobWord(number, shared, 0), std::memory_order_release);
    job_.notify_all();
    for (std::unique_ptr<StackedThread>& thread : starting) {
        if (!thread->start()) {
            break;
        }
        threads_.push_back(std::move(thread));
    }
    if (alongside_) {
        std::exchange(alongside_, {})();
    }
    // This thread takes parts too, until none is left: a part that no woken thread has taken
    // by then runs here, so a thread that the machine wakes late holds nothing up (where the
    // parts share one queue of work, as the column sums' blocks, such a part finds it empty).
    for (unsigned part = 0; takePart(number, part);) {
        work(part);
        finishPart();
    }
    for (unsigned part = shared; part < parts; ++part) {
        work(part);
    }
    waitForTakenParts();
    work_ = nullptr;
    if (lastRun) {
        std::move(threads_.begin(), threads_.end(), std::back_inserter(endedThreads_));
        threads_.clear();
    }
}

void WorkerThreads::waitForTakenParts() {
    const auto awakeUntil = std::chrono::steady_clock::now() + kAwakeWaitForParts;
    while (partsLeft_.load(std::memory_order_acquire) != 0 &&
           std::chrono::steady_clock::now() < awakeUntil) {
        pauseBriefly();
    }
    for (unsigned left = partsLeft_.load(std::memory_order_acquire); left != 0;
         left = partsLeft_.load(std::memory_order_acquire)) {
        partsLeft_.wait(left, std::memory_order_acquire);
    }
}

void WorkerThreads::serve(std::uint64_t before, unsigned generation, unsigned index) {
    std::uint64_t served = numberOf(before);
    // Kept to its processor once its first job is done: a new thread is placed well by the
    // kernel, and moved at once it would have been moved on the job's path (a process of one
    // read, as spektrum --auswerten, ends its threads after that read).
    bool kept = false;
    while (true) {
        const std::uint64_t job = job_.load(std::memory_order_acquire);
        if (numberOf(job) == served) {
            if (!kept) {
                keepToProcessor(index);
                kept = true;
            }
            job_.wait(job, std::memory_order_acquire);
            continue;
        }
        served = numberOf(job);
        for (unsigned part = 0; takePart(served, part);) {
            (*work_)(part);
            finishPart();
        }
        if (generation_.load(std::memory_order_relaxed) != generation) {
            return;
        }
    }
}

} // namespace measure
