#include "Font.h"

#include <cmath>

namespace platform {

namespace {
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;

// a × b / c rounded to the nearest integer, halves away from zero.
int mulDivRounded(int a, int b, int c) {
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}
} // namespace

int Font::sizeInPoints() const { return -mulDivRounded(height, kPointsPerInch, kPixelsPerInch); }

void Font::setSizeInPoints(int points) {
    height = -mulDivRounded(points, kPixelsPerInch, kPointsPerInch);
}

} // namespace platform
