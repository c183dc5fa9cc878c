#include "WordFile.h"

#include "Errors.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Read pages are given back in steps of this size, so that at most about this much of a
// mapped file stays resident.
constexpr std::size_t kReleaseStep = std::size_t{4} << 20;

// A row of a spectrum image is about 1.5 KB. For blocks of that size plain 16-byte moves, four
// at a time, are several times faster than the C library's memcpy on some processors (see
// docs/performance.md), and the compiler would turn a simple loop back into a memcpy call.
// Asking for the bytes a row or so ahead keeps the copy from waiting for memory at every page
// boundary, where the processor's own prefetching stops.
void copyBytes(char* to, const char* from, std::size_t count) {
#if defined(__SSE2__)
    constexpr std::uintptr_t kPrefetchDistance = 2048;
    for (; count >= 64; count -= 64, to += 64, from += 64) {
        // Formed as a number: the address may lie past the mapping, which a prefetch ignores.
        _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(from) +
                                                   kPrefetchDistance),
                     _MM_HINT_T0);
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
        const __m128i fourth = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), second);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), third);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), fourth);
    }
    for (; count >= 16; count -= 16, to += 16, from += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    }
#endif
    std::memcpy(to, from, count);
}

// A mapped file that another program cuts short while it is being read raises SIGBUS on the
// pages that are gone. While a row is copied out of a mapping, the handler puts a page of
// zeros in place of a missing one and marks the read, which then fails with a read error.
struct MappedRead {
    const char* begin = nullptr;
    const char* end = nullptr;
    volatile std::sig_atomic_t fileShrank = 0;
};
std::atomic<MappedRead*> currentMappedRead{nullptr};
struct sigaction previousBusErrorAction {};
std::uintptr_t pageSize = 4096;

void onBusError(int signal, siginfo_t* info, void* context) {
    MappedRead* read = currentMappedRead.load(std::memory_order_relaxed);
    const auto* address = static_cast<const char*>(info->si_addr);
    if (read != nullptr && address >= read->begin && address < read->end) {
        void* page =
            reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) & ~(pageSize - 1));
        if (::mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            read->fileShrank = 1;
            return;
        }
    }
    if ((previousBusErrorAction.sa_flags & SA_SIGINFO) != 0) {
        previousBusErrorAction.sa_sigaction(signal, info, context);
    } else if (previousBusErrorAction.sa_handler != SIG_DFL &&
               previousBusErrorAction.sa_handler != SIG_IGN) {
        previousBusErrorAction.sa_handler(signal);
    } else {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
}

void installBusErrorHandler() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousBusErrorAction);
    });
}

} // namespace

WordFile::WordFile(const std::string& fileName) : fileName_(fileName) {
    // A named pipe put in the file's place after a probe must not hold the reader: without a
    // writer, its reads then fail at once.
    descriptor_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor_ < 0) {
        throw InOutError("Die Datei " + quoted(fileName) + " kann nicht ge\u00F6ffnet werden.");
    }
    struct stat status {};
    if (::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        installBusErrorHandler();
        void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor_, 0);
        if (mapping != MAP_FAILED) {
            mapped_ = static_cast<const char*>(mapping);
            mappedSize_ = size;
        }
    }
}

WordFile::~WordFile() {
    if (mapped_ != nullptr) {
        ::munmap(const_cast<char*>(mapped_), mappedSize_);
    }
    ::close(descriptor_);
}

void WordFile::seekWord(std::uint64_t wordIndex) {
    position_ = wordIndex * 2;
}

void WordFile::readMapped(char* bytes, std::size_t byteCount) {
    const auto offset = static_cast<std::size_t>(position_);
    MappedRead read{mapped_, mapped_ + mappedSize_};
    currentMappedRead.store(&read, std::memory_order_relaxed);
    copyBytes(bytes, mapped_ + offset, byteCount);
    currentMappedRead.store(nullptr, std::memory_order_relaxed);
    if (read.fileShrank != 0) {
        throw InOutError("Lesefehler: Die Datei " + quoted(fileName_) +
                         " ist w\u00E4hrend des Lesens gek\u00FCrzt worden.");
    }
    if (offset >= releasedUpTo_ + 2 * kReleaseStep) {
        const std::size_t releaseEnd = offset - kReleaseStep - offset % kReleaseStep;
        ::madvise(const_cast<char*>(mapped_) + releasedUpTo_, releaseEnd - releasedUpTo_,
                  MADV_DONTNEED);
        releasedUpTo_ = releaseEnd;
    }
}

void WordFile::readWithSystemCalls(char* bytes, std::size_t byteCount) {
    std::size_t done = 0;
    while (done < byteCount) {
        const ssize_t got = ::pread(descriptor_, bytes + done, byteCount - done,
                                    static_cast<off_t>(position_ + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw InOutError("Lesefehler: Die Datei " + quoted(fileName_) +
                             " endet vor dem Ende ihrer Daten.");
        }
        done += static_cast<std::size_t>(got);
    }
}

void WordFile::read(std::uint16_t* words, std::size_t count) {
    auto* bytes = reinterpret_cast<char*>(words);
    const std::size_t wanted = count * 2;
    if (mapped_ != nullptr && position_ <= mappedSize_ && mappedSize_ - position_ >= wanted) {
        readMapped(bytes, wanted);
    } else {
        readWithSystemCalls(bytes, wanted);
    }
    position_ += wanted;
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < count; ++i) {
            words[i] = static_cast<std::uint16_t>((words[i] >> 8) | (words[i] << 8));
        }
    }
}

std::uint16_t WordFile::readWord() {
    std::uint16_t word = 0;
    read(&word, 1);
    return word;
}

} // namespace platform
