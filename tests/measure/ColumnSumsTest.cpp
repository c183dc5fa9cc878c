/*
 * Checks that per-column totals of 16-bit images are exact, both when one ColumnSums takes rows
 * through addRows and merge, and when SumColumns fetches rows through a callback and shares them
 * among threads. The made-up pixels depend only on row and column, so a thread can produce its
 * rows without knowing what the others do. Expected totals come from a plain 64-bit loop that uses
 * none of the summing code under test. Later cases cover forks, fetches that throw, and memory
 * kept between calls.
 */
#include "measure/ColumnSums.h"
#include "measure/ParallelColumnSums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A pixel of a made-up image over the whole 16-bit range, the same for the same place.
std::uint16_t pixelAt(std::uint64_t row, std::size_t column) {
    // The odd multipliers spread neighbouring rows and columns over all 64 bits, and the unsigned
    // products wrap by definition, so every machine gets the same pixels.
    std::uint64_t mixed = (row * 0x9E3779B97F4A7C15ull) ^ (column * 0xC2B2AE3D27D4EB4Full);
    mixed ^= mixed >> 29;
    // The product is taken before the shift, which keeps its top 16 bits.
    return static_cast<std::uint16_t>(mixed * 0xBF58476D1CE4E5B9ull >> 48);
}

// Row numbers count from the top of the image, but the output starts at the beginning of `rows`,
// which must hold width * rowCount samples.
void fetchMadeUpRows(std::size_t width, std::uint64_t firstRow, std::size_t rowCount,
                     std::uint16_t* rows) {
    for (std::size_t row = 0; row < rowCount; ++row) {
        for (std::size_t column = 0; column < width; ++column) {
            rows[row * width + column] = pixelAt(firstRow + row, column);
        }
    }
}

// A sample as a FITS camera file stores it: signed, big-endian, offset by 32768.
std::uint16_t storedBigEndianWithOffset(std::uint16_t sample) {
    // Flipping the top bit equals subtracting 32768 modulo 65536: 0 becomes 0x8000 and 0xFFFF
    // becomes 0x7FFF.
    const auto offset = static_cast<std::uint16_t>(sample ^ 0x8000);
    const std::array<std::uint8_t, 2> bytes = {static_cast<std::uint8_t>(offset >> 8),
                                               static_cast<std::uint8_t>(offset & 0xFF)};
    // Copying the bytes keeps the high one first in memory whatever the host's byte order. On a
    // little-endian host sample 1 gives the bytes 80 01, which read back as 0x0180.
    std::uint16_t stored = 0;
    std::memcpy(&stored, bytes.data(), sizeof stored);
    return stored;
}

void fetchMadeUpRowsAs(measure::SampleLayout layout, std::size_t width, std::uint64_t firstRow,
                       std::size_t rowCount, std::uint16_t* rows) {
    fetchMadeUpRows(width, firstRow, rowCount, rows);
    // The conversion runs in place, which works because each stored sample depends only on the
    // sample it replaces.
    if (layout == measure::SampleLayout::BigEndianOffset) {
        std::transform(rows, rows + width * rowCount, rows, storedBigEndianWithOffset);
    }
}

// The reference result, added up in 64 bits from the first row on. No rows give `width` zeros, and
// no columns give an empty vector.
std::vector<std::uint64_t> expectedSums(std::size_t width, std::uint64_t rowCount) {
    std::vector<std::uint64_t> sums(width);
    for (std::uint64_t row = 0; row < rowCount; ++row) {
        for (std::size_t column = 0; column < width; ++column) {
            sums[column] += pixelAt(row, column);
        }
    }
    return sums;
}

std::vector<std::uint64_t> sumsOf(const measure::ColumnSums& sums) {
    std::vector<std::uint64_t> result(sums.width());
    for (std::size_t column = 0; column < sums.width(); ++column) {
        result[column] = sums.sum(column);
    }
    return result;
}

TEST(ColumnSumsTest, SumsBeyondThirtyTwoBitsStayExact) {
    // 70000 rows of 65535 pass 2^32 after 65537 rows.
    constexpr std::uint64_t kRows = 70000;
    // Exactly 65537 rows of 65535 make 4294967295, the largest 32-bit value, so row 65538 is the
    // first that no longer fits. With one row per call, the limit falls between two calls.
    const std::vector<std::uint16_t> brightRow(3, 0xFFFF);
    measure::ColumnSums sums(brightRow.size());
    for (std::uint64_t row = 0; row < kRows; ++row) {
        sums.addRows(brightRow.data(), 1);
    }
    EXPECT_EQ(sums.rowCount(), kRows);
    EXPECT_EQ(sums.sum(0), kRows * 0xFFFF);
    EXPECT_EQ(sums.mean(2), 0xFFFFu);
}

// Rows added in calls of these sizes, all of the brightest samples: the 32-bit sums are moved
// on after 65537 rows, also when that falls inside a call or inside a group of rows summed
// together.
class BrightRowsInCallsTest : public testing::TestWithParam<std::vector<std::size_t>> {};

TEST_P(BrightRowsInCallsTest, SumsStayExactAcrossTheThirtyTwoBitLimit) {
    constexpr std::size_t kWidth = 9;
    std::uint64_t rowCount = 0;
    for (const std::size_t rows : GetParam()) {
        rowCount += rows;
    }
    // All rows are alike, so each call can read from the start of the same buffer. It must hold as
    // many rows as the largest single call, 70000.
    const std::vector<std::uint16_t> brightRows(kWidth * 70000, 0xFFFF);
    measure::ColumnSums sums(kWidth);
    for (const std::size_t rows : GetParam()) {
        sums.addRows(brightRows.data(), rows);
    }
    EXPECT_EQ(sums.rowCount(), rowCount);
    EXPECT_EQ(sumsOf(sums), std::vector<std::uint64_t>(kWidth, rowCount * 0xFFFF));
}

// The limit of 65537 rows is passed inside a single call, one row before the end of the second
// call (3 + 65535 = 65538), exactly at the end of a call, and between the two rows of a short call
// (65536, then 2).
INSTANTIATE_TEST_SUITE_P(CallSizes, BrightRowsInCallsTest,
                         testing::Values(std::vector<std::size_t>{70000},
                                         std::vector<std::size_t>{3, 65535, 7},
                                         std::vector<std::size_t>{65537, 65537, 1},
                                         std::vector<std::size_t>{65536, 2, 5}));

// Camera rows of samples whose bytes carry into each other when added (each column one such
// sample), in calls whose sizes split groups of rows and cross the 32-bit limit.
class CameraRowsInCallsTest : public testing::TestWithParam<std::vector<std::size_t>> {};

TEST_P(CameraRowsInCallsTest, EdgeSamplesSumExactly) {
    // Samples such as 0x00FF carry from the low byte into the high one as soon as two are added
    // (0x01FE), while 0x7FFF and 0x8000 lie on either side of the flipped top bit.
    const std::vector<std::uint16_t> samples = {0xFFFF, 0x0000, 0x00FF, 0xFF00, 0x7FFF,
                                                0x8000, 0x80FF, 0x7F00, 0x0100, 0xFEFF};
    const std::size_t width = samples.size();
    std::vector<std::uint16_t> rows(width * 70000);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        rows[index] = storedBigEndianWithOffset(samples[index % width]);
    }
    std::uint64_t rowCount = 0;
    measure::ColumnSums sums(width);
    for (const std::size_t count : GetParam()) {
        sums.addRows(rows.data(), count, measure::SampleLayout::BigEndianOffset);
        rowCount += count;
    }
    std::vector<std::uint64_t> expected;
    for (const std::uint16_t sample : samples) {
        expected.push_back(rowCount * sample);
    }
    EXPECT_EQ(sumsOf(sums), expected);
}

// In the second case 7 + 9 + 65521 = 65537 rows fill the 32-bit range exactly, so the last 15 rows
// start just past it.
INSTANTIATE_TEST_SUITE_P(CallSizes, CameraRowsInCallsTest,
                         testing::Values(std::vector<std::size_t>{70000},
                                         std::vector<std::size_t>{7, 9, 65521, 15},
                                         std::vector<std::size_t>{65537, 8, 1}));

TEST(ColumnSumsTest, MeanDropsTheRemainder) {
    // Two rows of two columns, stored row by row: column 0 holds 3 and 4, column 1 holds 0 and 1.
    const std::vector<std::uint16_t> rows = {3, 0, 4, 1};
    measure::ColumnSums sums(2);
    sums.addRows(rows.data(), 2);
    EXPECT_EQ(sums.mean(0), 3u); // 7 / 2
    EXPECT_EQ(sums.mean(1), 0u); // 1 / 2
}

TEST(ColumnSumsTest, MergedPartsEqualOneAccumulatorOverAllRows) {
    constexpr std::size_t kWidth = 5;
    constexpr std::size_t kRows = 40;
    std::vector<std::uint16_t> rows(kWidth * kRows);
    fetchMadeUpRows(kWidth, 0, kRows, rows.data());
    measure::ColumnSums whole(kWidth);
    whole.addRows(rows.data(), kRows);
    measure::ColumnSums first(kWidth);
    measure::ColumnSums second(kWidth);
    first.addRows(rows.data(), 17);
    second.addRows(rows.data() + 17 * kWidth, kRows - 17);
    // The later rows take in the earlier ones, so the result must not depend on merging in image
    // order. The row counts add up as well: 23 + 17 = 40.
    second.merge(first);
    EXPECT_EQ(second.rowCount(), kRows);
    EXPECT_EQ(sumsOf(second), sumsOf(whole));
}

// One image size and thread count for SumColumns. GoogleTest uses `name` as part of the test name
// in the parameterised suite, so there it must be unique and made of letters, digits or
// underscores.
struct SplitCase {
    std::string name;
    std::size_t width;
    std::uint64_t rowCount;
    unsigned threadCount;
    measure::SampleLayout layout = measure::SampleLayout::Native;
};

class SumColumnsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SumColumnsTest, EverySplitGivesTheSumsOfOneThread) {
    const SplitCase& split = GetParam();
    const measure::ColumnSums sums = measure::SumColumns(
        split.width, split.rowCount, split.threadCount,
        [&](std::uint64_t firstRow, std::size_t rowCount, std::uint16_t* rows) {
            // The fetch delivers samples in the same layout that SumColumns is told to expect,
            // while the expected sums use the plain pixel values, so a layout decoded wrongly
            // shows up as a wrong sum.
            fetchMadeUpRowsAs(split.layout, split.width, firstRow, rowCount, rows);
        },
        split.layout);
    EXPECT_EQ(sums.rowCount(), split.rowCount);
    EXPECT_EQ(sumsOf(sums), expectedSums(split.width, split.rowCount));
}

// At 65535 rows a column reaches at most 4294836225, which still fits 32 bits; 140000 rows of
// samples averaging about 32768 come to some 4.6e9, which does not. Without columns the row count
// must still be 400, and without rows there must be 765 zero sums.
INSTANTIATE_TEST_SUITE_P(
    Splits, SumColumnsTest,
    testing::Values(
        SplitCase{"OneRowOnEightThreads", 765, 1, 8}, SplitCase{"FewerRowsThanThreads", 600, 5, 8},
        SplitCase{"RowsNotDivisibleByThreads", 601, 1001, 7}, SplitCase{"OneColumn", 1, 3000, 4},
        SplitCase{"WiderThanABlock", 200000, 3, 2}, SplitCase{"NoColumns", 0, 400, 8},
        SplitCase{"NoRows", 765, 0, 8}, SplitCase{"TallestPicImage", 765, 65535, 8},
        SplitCase{"TallerThanThirtyTwoBitSums", 2, 140000, 3},
        SplitCase{"BigEndianOffsetTallestPicImage", 765, 65535, 8,
                  measure::SampleLayout::BigEndianOffset},
        SplitCase{"BigEndianOffsetTallerThanThirtyTwoBitSums", 2, 140000, 3,
                  measure::SampleLayout::BigEndianOffset},
        SplitCase{"BigEndianOffsetOddWidth", 601, 1001, 7, measure::SampleLayout::BigEndianOffset}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// Two images summed at once on two threads, each on several worker threads, while a third
// thread forks: every sum is that of one thread alone.
TEST(SumColumnsConcurrencyTest, TwoSumsAtOnceWhileTheProcessForksEachGetTheirOwnSums) {
    const SplitCase cases[] = {{"wide", 765, 3001, 6}, {"narrow", 97, 20011, 5}};
    std::vector<std::uint64_t> expected[2];
    for (int side = 0; side < 2; ++side) {
        // Filled before any thread starts and only read afterwards, so the threads share it
        // without a lock.
        expected[side] = expectedSums(cases[side].width, cases[side].rowCount);
    }
    std::atomic<bool> summing{true};
    std::thread forker([&] {
        while (summing) {
            const pid_t child = ::fork();
            // The child leaves through _exit, which runs no exit handlers and does not flush stdio
            // buffers copied from the parent.
            if (child == 0) {
                ::_exit(0);
            }
            // A failed fork returns -1; the assertion then leaves the lambda, ending this thread
            // before waitpid is called with that value.
            ASSERT_GT(child, 0);
            ::waitpid(child, nullptr, 0);
        }
    });
    // Both summing threads count into this, hence the atomic; the verdict is given once, after all
    // threads are joined.
    std::atomic<int> wrongSums{0};
    auto sumRepeatedly = [&](int side) {
        const SplitCase& split = cases[side];
        for (int round = 0; round < 20; ++round) {
            const measure::ColumnSums sums = measure::SumColumns(
                split.width, split.rowCount, split.threadCount,
                [&](std::uint64_t firstRow, std::size_t rowCount, std::uint16_t* rows) {
                    fetchMadeUpRows(split.width, firstRow, rowCount, rows);
                });
            if (sums.rowCount() != split.rowCount || sumsOf(sums) != expected[side]) {
                ++wrongSums;
            }
        }
    };
    std::thread first(sumRepeatedly, 0);
    std::thread second(sumRepeatedly, 1);
    first.join();
    second.join();
    // Cleared only after both summing threads are done, so forks go on during all their rounds.
    // The forker loops until then and must be joined before the locals it refers to go away.
    summing = false;
    forker.join();
    EXPECT_EQ(wrongSums.load(), 0);
}

TEST(SumColumnsFailureTest, AFetchThatThrowsIsRaisedOnTheCallingThread) {
    constexpr std::size_t kWidth = 765;
    constexpr std::uint64_t kRows = 20000;
    std::atomic<int> fetchesAfterTheFailure{0};
    std::atomic<bool> failed{false};
    const auto fetch = [&](std::uint64_t firstRow, std::size_t rowCount, std::uint16_t* rows) {
        // Counts only fetches that begin after the failure; those already under way on other
        // threads are not held against the limit.
        if (failed) {
            ++fetchesAfterTheFailure;
        }
        // Slow enough that stopping shows beside the time an exception takes to unwind.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // True for the block that contains row 10000, whatever the block size, so the failure
        // falls halfway without the test knowing how rows are divided.
        if (firstRow <= kRows / 2 && kRows / 2 < firstRow + rowCount) {
            failed = true;
            throw std::runtime_error("cut short");
        }
        fetchMadeUpRows(kWidth, firstRow, rowCount, rows);
    };
    EXPECT_THROW(measure::SumColumns(kWidth, kRows, 4, fetch), std::runtime_error);
    // The failure comes halfway; without stopping, the threads would go on through about 115
    // more blocks.
    EXPECT_LT(fetchesAfterTheFailure.load(), 30);
}

// The part sums are kept from one image to the next: nothing of an image summed on more
// threads, nor of one whose fetch failed halfway, may stay in the sums of the next.
TEST(SumColumnsFailureTest, TheSumsAfterOtherImagesHoldOnlyTheirOwnRows) {
    constexpr std::size_t kWidth = 600;
    const auto madeUpRows = [](std::uint64_t firstRow, std::size_t rowCount, std::uint16_t* rows) {
        fetchMadeUpRows(kWidth, firstRow, rowCount, rows);
    };
    const auto failHalfway = [&](std::uint64_t firstRow, std::size_t rowCount,
                                 std::uint16_t* rows) {
        // The rows are written before the throw, and blocks starting before row 500 succeed, so
        // the failed image can leave real partial sums behind.
        madeUpRows(firstRow, rowCount, rows);
        if (firstRow >= 500) {
            throw std::runtime_error("cut short");
        }
    };
    // The order matters: eight threads, then a failure on four, then three, so leftovers from
    // either earlier image could show in the last one.
    measure::SumColumns(kWidth, 3000, 8, madeUpRows);
    EXPECT_THROW(measure::SumColumns(kWidth, 1000, 4, failHalfway), std::runtime_error);
    const measure::ColumnSums sums = measure::SumColumns(kWidth, 1001, 3, madeUpRows);
    EXPECT_EQ(sums.rowCount(), 1001u);
    EXPECT_EQ(sumsOf(sums), expectedSums(kWidth, 1001));
}

// The blocks and sums are kept from one call to the next: each call must find room for its
// own width and threads, whatever the calls before it needed, and the parts that take no
// block (two blocks on eight threads) must not bring in the sums of the call before.
TEST(SumColumnsKeptMemoryTest, EveryImageAfterNarrowerOrWiderOnesGetsItsOwnSums) {
    // Widths and thread counts rise and fall independently: 4096 columns come back after 5
    // columns, and the last image has the width of the one before it but needs fewer threads and
    // far fewer rows.
    const SplitCase calls[] = {{"narrow", 97, 3001, 2},
                               {"sampleWidth", 765, 20011, 8},
                               {"wide", 4096, 1500, 15},
                               {"fewColumns", 5, 9000, 3},
                               {"wideAgain", 4096, 700, 4},
                               {"manyThreads", 765, 4000, 15},
                               {"fewerBlocksThanThreads", 765, 100, 8}};
    for (const SplitCase& split : calls) {
        const measure::ColumnSums sums = measure::SumColumns(
            split.width, split.rowCount, split.threadCount,
            [&](std::uint64_t firstRow, std::size_t rowCount, std::uint16_t* rows) {
                fetchMadeUpRows(split.width, firstRow, rowCount, rows);
            });
        EXPECT_EQ(sums.rowCount(), split.rowCount) << split.name;
        EXPECT_EQ(sumsOf(sums), expectedSums(split.width, split.rowCount)) << split.name;
    }
}

// The argument is the image size in bytes, two per sample. The largest image is about 100 MB, yet
// one thread remains a valid answer on a machine with a single hardware thread.
TEST(ThreadsForImageOfTest, SmallImagesStayOnOneThreadLargeOnesUseSeveral) {
    EXPECT_EQ(measure::ThreadsForImageOf(600 * 400 * 2), 1u);
    EXPECT_EQ(measure::ThreadsForImageOf(0), 1u);
    const unsigned forLargest = measure::ThreadsForImageOf(765ull * 65535 * 2);
    EXPECT_GE(forLargest, 1u);
    // hardware_concurrency may return 0 when the count is unknown; without the max, the upper
    // bound would then contradict the lower one.
    EXPECT_LE(forLargest, std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace
