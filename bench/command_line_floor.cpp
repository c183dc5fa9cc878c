// The least a fresh process can take for what `spektrum --auswerten` reads: it is started, sums
// the columns of the two PIC files it is given as spektrum does (headers read with pread, then
// the rows in 128 KB blocks, each block by whichever of its threads is free next, four rows at a
// time into 32-bit sums) and prints a checksum of the sums. No C++ library, no dynamic loader
// (linked statically), no identification nor fits: only its start, its threads' start, the reads
// and its end, against which the whole program is measured in bench/command_line_bench.cpp.

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace {

// As many threads as cores, the caller one of them, as spektrum for its largest images.
constexpr int kMostThreads = 64;
constexpr std::size_t kMostColumns = 4096;
constexpr std::size_t kBlockBytes = std::size_t{128} << 10;
constexpr std::size_t kHeaderWords = 61;

struct Image {
    int descriptor = -1;
    std::uint64_t firstByte = 0;
    std::size_t width = 0;
    std::uint64_t height = 0;
    std::size_t rowsPerBlock = 1;
};

Image image;
std::atomic<std::uint64_t> nextBlock{0};
std::atomic<bool> failed{false};
pthread_barrier_t imageReady;
pthread_barrier_t imageDone;
int threads = 1;
alignas(4096) std::uint16_t blocks[kMostThreads][kBlockBytes / 2];
// A PIC image has at most 65535 rows of 65535: its column sums fit 32 bits.
std::uint32_t sums[kMostThreads][kMostColumns];

bool readFully(int descriptor, void* to, std::size_t count, std::uint64_t offset) {
    auto* bytes = static_cast<char*>(to);
    while (count > 0) {
        const ssize_t got = ::pread(descriptor, bytes, count, static_cast<off_t>(offset));
        if (got <= 0) {
            return false;
        }
        bytes += got;
        count -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

void sumBlocks(int thread) {
    std::uint16_t* block = blocks[thread];
    std::uint32_t* sum = sums[thread];
    const std::size_t width = image.width;
    for (std::size_t column = 0; column < width; ++column) {
        sum[column] = 0;
    }
    while (true) {
        const std::uint64_t firstRow =
            nextBlock.fetch_add(1, std::memory_order_relaxed) * image.rowsPerBlock;
        if (firstRow >= image.height) {
            return;
        }
        const std::size_t rows = static_cast<std::size_t>(
            image.height - firstRow < image.rowsPerBlock ? image.height - firstRow
                                                         : image.rowsPerBlock);
        if (!readFully(image.descriptor, block, rows * width * 2,
                       image.firstByte + firstRow * width * 2)) {
            failed = true;
            return;
        }
        std::size_t row = 0;
        for (; row + 4 <= rows; row += 4) {
            const std::uint16_t* first = block + row * width;
            for (std::size_t column = 0; column < width; ++column) {
                sum[column] += std::uint32_t{first[column]} + first[width + column] +
                               first[2 * width + column] + first[3 * width + column];
            }
        }
        for (; row < rows; ++row) {
            for (std::size_t column = 0; column < width; ++column) {
                sum[column] += block[row * width + column];
            }
        }
    }
}

void* serve(void* thread) {
    for (int file = 0; file < 2; ++file) {
        pthread_barrier_wait(&imageReady);
        sumBlocks(static_cast<int>(reinterpret_cast<std::intptr_t>(thread)));
        pthread_barrier_wait(&imageDone);
    }
    return nullptr;
}

bool openImage(const char* path) {
    image.descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    std::uint16_t header[kHeaderWords];
    if (image.descriptor < 0 || !readFully(image.descriptor, header, sizeof header, 0)) {
        return false;
    }
    image.firstByte = header[1] / 2 * 2;
    image.width = header[34];
    image.height = header[35];
    image.rowsPerBlock = image.width == 0 ? 1 : kBlockBytes / 2 / image.width;
    nextBlock = 0;
    return image.width > 0 && image.width <= kMostColumns && image.height > 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: command_line_floor EAST.pic WEST.pic\n", stderr);
        return 2;
    }
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    threads = cores < 1 ? 1 : cores > kMostThreads ? kMostThreads : static_cast<int>(cores);
    pthread_barrier_init(&imageReady, nullptr, static_cast<unsigned>(threads));
    pthread_barrier_init(&imageDone, nullptr, static_cast<unsigned>(threads));
    std::uint64_t total = 0;
    for (int file = 0; file < 2; ++file) {
        if (!openImage(argv[1 + file])) {
            std::fprintf(stderr, "command_line_floor: cannot read %s\n", argv[1 + file]);
            return 1;
        }
        if (file == 0) {
            for (int thread = 1; thread < threads; ++thread) {
                pthread_t started;
                if (pthread_create(&started, nullptr, serve,
                                   reinterpret_cast<void*>(std::intptr_t{thread})) != 0) {
                    return 1;
                }
            }
        }
        pthread_barrier_wait(&imageReady);
        sumBlocks(0);
        pthread_barrier_wait(&imageDone);
        for (int thread = 0; thread < threads; ++thread) {
            for (std::size_t column = 0; column < image.width; ++column) {
                total += sums[thread][column];
            }
        }
        ::close(image.descriptor);
    }
    if (failed) {
        return 1;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(total));
    return 0;
}
