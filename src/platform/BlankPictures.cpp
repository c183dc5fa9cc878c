#include "BlankPictures.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::size_t kBytesPerPixel = 4;

std::size_t pictureBytes(int width, int height) {
    if (width <= 0 || height <= 0 || width > INT_MAX / static_cast<int>(kBytesPerPixel)) {
        return 0;
    }
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel;
}

// Aligned to 2 MB and marked for huge pages: on ordinary pages the first touch of a
// screen-sized picture costs a page fault every 4 KB.
void* allocatePicture(std::size_t bytes) {
    const std::size_t reserved = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* pixels = std::aligned_alloc(kHugePageBytes, reserved);
    if (pixels != nullptr) {
        // Only a hint: without huge pages the memory is used as it is.
        ::madvise(pixels, reserved, MADV_HUGEPAGE);
    }
    return pixels;
}

struct PreparedPicture {
    int width;
    int height;
    void* pixels;
};

// The pictures one thread makes: `wanted` counts those still to be delivered, 0 once they
// are no longer wanted.
struct Order {
    int width;
    int height;
    int wanted;
};

// The prepared pictures that no bitmap has taken yet and the orders still being made. Never
// destroyed: a preparing thread may still run while the program ends, and what it made goes
// with the process.
struct Supply {
    std::mutex mutex;
    std::vector<PreparedPicture> ready;
    std::list<Order> orders;
};

Supply& supply() {
    static Supply& prepared = *new Supply;
    return prepared;
}

} // namespace

void prepareBlankPictures(int width, int height, int count) {
    const std::size_t bytes = pictureBytes(width, height);
    if (bytes < kHugePageBytes || count <= 0) {
        return;
    }
    Supply& prepared = supply();
    std::list<Order>::iterator order;
    {
        const std::lock_guard lock(prepared.mutex);
        order = prepared.orders.insert(prepared.orders.end(), {width, height, count});
    }
    try {
        std::thread([bytes, order, &prepared] {
            for (;;) {
                {
                    const std::lock_guard lock(prepared.mutex);
                    if (order->wanted == 0) {
                        break;
                    }
                }
                void* pixels = allocatePicture(bytes);
                if (pixels == nullptr) {
                    break;
                }
                // 0xFFFFFFFF is white in QImage::Format_RGB32.
                std::memset(pixels, 0xFF, bytes);
                bool delivered = false;
                {
                    const std::lock_guard lock(prepared.mutex);
                    if (order->wanted > 0) {
                        --order->wanted;
                        prepared.ready.push_back({order->width, order->height, pixels});
                        delivered = true;
                    }
                }
                if (!delivered) {
                    releasePictureMemory(pixels);
                }
            }
            const std::lock_guard lock(prepared.mutex);
            prepared.orders.erase(order);
        }).detach();
    } catch (const std::system_error&) {
        // No thread: each bitmap makes its own memory white, as without preparing.
        const std::lock_guard lock(prepared.mutex);
        prepared.orders.erase(order);
    }
}

void prepareScreenSizedPictures(int count) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        prepareBlankPictures(screen->geometry().width(), screen->geometry().height(), count);
    }
}

int readyBlankPictures(int width, int height) {
    Supply& prepared = supply();
    const std::lock_guard lock(prepared.mutex);
    int count = 0;
    for (const PreparedPicture& picture : prepared.ready) {
        count += picture.width == width && picture.height == height ? 1 : 0;
    }
    return count;
}

bool makingBlankPictures() {
    Supply& prepared = supply();
    const std::lock_guard lock(prepared.mutex);
    return !prepared.orders.empty();
}

void* takePictureMemory(int width, int height, bool& white) {
    white = false;
    const std::size_t bytes = pictureBytes(width, height);
    if (bytes < kHugePageBytes) {
        return nullptr;
    }
    {
        Supply& prepared = supply();
        const std::lock_guard lock(prepared.mutex);
        for (auto picture = prepared.ready.begin(); picture != prepared.ready.end(); ++picture) {
            if (picture->width == width && picture->height == height) {
                void* pixels = picture->pixels;
                prepared.ready.erase(picture);
                white = true;
                return pixels;
            }
        }
    }
    return allocatePicture(bytes);
}

void releaseBlankPictures() {
    std::vector<PreparedPicture> unused;
    {
        Supply& prepared = supply();
        const std::lock_guard lock(prepared.mutex);
        unused.swap(prepared.ready);
        for (Order& order : prepared.orders) {
            order.wanted = 0;
        }
    }
    for (const PreparedPicture& picture : unused) {
        releasePictureMemory(picture.pixels);
    }
}

void releasePictureMemory(void* pixels) {
    std::free(pixels);
}

} // namespace platform
