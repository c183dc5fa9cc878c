/*
 * Converts world coordinates to pixels and draws lines from a remembered position. SetWorldWindow
 * derives ScaleX and ScaleY from both windows, and the mapping functions combine them with the
 * window origins. The drawing functions take pixels, not world values, and share PlotX and PlotY,
 * which hold the end of the last line.
 */
#include "WorldPlot.h"

#include "kernel/Primitives.h"
#include "platform/Errors.h"

#include <cmath>
#include <limits>
#include <string>

std::int32_t PlotX = 0;
std::int32_t PlotY = 0;
PixelWindowRecord PixelWindow;
WorldWindowRecord WorldWindow;
double ScaleX = 0.0;
double ScaleY = 0.0;

namespace {

constexpr std::int32_t kSaturated = std::numeric_limits<std::int32_t>::max();

// Pixels per world unit along one axis. The pixel span is taken exactly (a 64-bit difference
// cannot wrap); the quotient is formed in extended precision and stored as a double, which
// must be finite.
double scaleOf(std::int32_t pixelFrom, std::int32_t pixelTo, double worldFrom, double worldTo,
               const char* axis) {
    const long double worldSpan =
        static_cast<long double>(worldTo) - static_cast<long double>(worldFrom);
    if (worldSpan == 0.0L) {
        throw platform::DivisionError(std::string("Division durch null: Die beiden ") + axis +
                                      "-Grenzen des Weltfensters sind gleich.");
    }
    const long double pixelSpan =
        static_cast<long double>(static_cast<std::int64_t>(pixelTo) - pixelFrom);
    const double scale = static_cast<double>(pixelSpan / worldSpan);
    // Different but very close bounds can still overflow: 100 pixels over 1e-310 units exceeds the
    // range of a double.
    if (!std::isfinite(scale)) {
        throw platform::DivisionError(std::string("Die ") + axis +
                                      "-Grenzen des Weltfensters ergeben keinen endlichen "
                                      "Ma\u00DFstab.");
    }
    return scale;
}

std::int32_t pixelOf(double position) {
    // The bound keeps the cast within 32 bits. NaN fails the comparison too and so ends as
    // kSaturated. With the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    if (std::fabs(position) < static_cast<double>(kSaturated)) {
        return static_cast<std::int32_t>(std::nearbyint(position));
    }
    return kSaturated;
}

} // namespace

void SetPixelWindow(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom) {
    PixelWindow = {left, right, top, bottom};
}

void SetWorldWindow(double left, double right, double bottom, double top) {
    // Stored before the scales are computed, because scaleOf may throw.
    WorldWindow = {left, right, bottom, top};
    ScaleX = scaleOf(PixelWindow.PixelLeft, PixelWindow.PixelRight, left, right, "x");
    ScaleY = scaleOf(PixelWindow.PixelTop, PixelWindow.PixelBottom, bottom, top, "y");
}

std::int32_t MapX(double x) {
    const long double offset = static_cast<long double>(x) - WorldWindow.WorldLeft;
    return pixelOf(static_cast<double>(offset * ScaleX + PixelWindow.PixelLeft));
}

namespace {

// Measured down from WorldTop, since rows grow downwards while world y grows upwards. With rows 0
// to 400 for y from 1 down to -1, ScaleY is 200 and y = 0.5 gives (1 - 0.5) * 200 + 0 = row 100.
inline std::int32_t rowOf(double y) {
    const long double offset = static_cast<long double>(WorldWindow.WorldTop) - y;
    return pixelOf(static_cast<double>(offset * ScaleY + PixelWindow.PixelTop));
}

} // namespace

std::int32_t MapY(double y) {
    return rowOf(y);
}

void MapYEach(std::span<const std::int32_t> values, std::span<std::int32_t> rows) {
    // One loop, so that the values' mappings overlap instead of waiting on each other.
    for (std::size_t index = 0; index < values.size() && index < rows.size(); ++index) {
        rows[index] = rowOf(values[index]);
    }
}

void PlotMoveTo(std::int32_t x, std::int32_t y) {
    PlotX = x;
    PlotY = y;
}

void PlotLineTo(std::int32_t x, std::int32_t y, std::int32_t color) {
    // The line needs the old position, so PlotX and PlotY change only afterwards.
    DrawLine(PlotX, PlotY, x, y, color);
    PlotX = x;
    PlotY = y;
}

void PlotPolyline(std::span<const platform::Point> points, std::int32_t color) {
    // Without points the position stays as it is, and back() below needs at least one.
    if (points.empty()) {
        return;
    }
    DrawPolyline(points, color);
    PlotMoveTo(points.back().x, points.back().y);
}
