#include "measure/StackedThread.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <thread>

namespace {

// Uses about `bytes` of stack, a frame at a time, so that no compiler folds it into a loop.
std::size_t deepSum(std::size_t bytes) {
    volatile unsigned char frame[4096];
    std::memset(const_cast<unsigned char*>(frame), 1, sizeof frame);
    const std::size_t here = frame[0] + frame[sizeof frame - 1];
    return bytes <= sizeof frame ? here : here + deepSum(bytes - sizeof frame);
}

// The body runs on a thread of its own, with room for as deep a call as the C library's own
// threads allow here, and what it leaves is there once the object has gone (it was joined).
TEST(StackedThreadTest, RunsItsBodyElsewhereAndIsJoinedWhenItGoes) {
    std::optional<std::thread::id> ranOn;
    std::size_t sum = 0;
    {
        measure::StackedThread thread([&] {
            sum = deepSum(std::size_t{4} << 20);
            ranOn = std::this_thread::get_id();
        });
        ASSERT_TRUE(thread.hasStack());
        ASSERT_TRUE(thread.start());
        EXPECT_FALSE(thread.start()) << "a thread starts once";
    }
    ASSERT_TRUE(ranOn.has_value());
    EXPECT_NE(*ranOn, std::this_thread::get_id());
    EXPECT_EQ(sum, 2 * ((std::size_t{4} << 20) / 4096));
}

} // namespace
