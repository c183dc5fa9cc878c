#include "StackedThread.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace measure {

namespace {

// As much as the C library gives a thread here (the default stack limit); only the pages used
// are ever backed by memory.
constexpr std::size_t kStackBytes = std::size_t{8} << 20;

std::size_t guardBytes() {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

} // namespace

StackedThread::StackedThread(std::function<void()> body) : body_(std::move(body)) {
    void* mapped = ::mmap(nullptr, kStackBytes + guardBytes(), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapped == MAP_FAILED) {
        return;
    }
    // The stack grows down: an overflow meets the page below it instead of other memory.
    if (::mprotect(mapped, guardBytes(), PROT_NONE) != 0) {
        ::munmap(mapped, kStackBytes + guardBytes());
        return;
    }
    stack_ = mapped;
}

StackedThread::~StackedThread() {
    if (started_) {
        ::pthread_join(handle_, nullptr);
    }
    // The thread's own record lies at the top of its stack: unmapped only once it has ended.
    if (stack_ != nullptr) {
        ::munmap(stack_, kStackBytes + guardBytes());
    }
}

bool StackedThread::start() {
    if (stack_ == nullptr || started_) {
        return false;
    }
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) {
        return false;
    }
    const bool ready =
        ::pthread_attr_setstack(&attributes, static_cast<char*>(stack_) + guardBytes(),
                                kStackBytes) == 0;
    started_ = ready && ::pthread_create(&handle_, &attributes, &StackedThread::enter, this) == 0;
    ::pthread_attr_destroy(&attributes);
    return started_;
}

void* StackedThread::enter(void* thread) {
    static_cast<StackedThread*>(thread)->body_();
    return nullptr;
}

} // namespace measure
