#include "platform/Font.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    int points;
    int height;
};

class FontSizeTest : public testing::TestWithParam<SizeCase> {};

// Points map to pixels at 96 dots per inch and back, rounded to the nearest whole number.
TEST_P(FontSizeTest, PointsAndPixelHeightConvert) {
    platform::Font font;
    font.setSizeInPoints(GetParam().points);
    EXPECT_EQ(font.height, GetParam().height);

    platform::Font measured;
    measured.height = GetParam().height;
    EXPECT_EQ(measured.sizeInPoints(), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FontSizeTest,
                         testing::Values(SizeCase{10, -13}, SizeCase{8, -11}, SizeCase{9, -12},
                                         SizeCase{12, -16}, SizeCase{18, -24}, SizeCase{72, -96}));

TEST(Font, HeightsBetweenPointSizesRoundToTheNearestPoint) {
    platform::Font font;
    font.height = -23; // 17.25 pt
    EXPECT_EQ(font.sizeInPoints(), 17);
    font.height = -14; // 10.5 pt, the half away from zero
    EXPECT_EQ(font.sizeInPoints(), 11);
}

TEST(Font, EveryPointSizeSurvivesTheRoundTrip) {
    for (int points = 1; points <= 200; ++points) {
        platform::Font font;
        font.setSizeInPoints(points);
        EXPECT_EQ(font.sizeInPoints(), points) << points;
    }
}

} // namespace
