/*
 * Gives the kernel tests a known starting point and turns pixels into sets that can be compared.
 * KernelFixture points the global DrawingState at its own bitmap and registers its TestWindow, so
 * kernel calls draw and measure there. After the calls, a test compares the pixels it finds with
 * the points it expects, and a failed comparison covers both missing and surplus pixels.
 */
#pragma once

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

// The main window as the kernel sees it, with sizes a test chooses.
class TestWindow : public MainWindowMetrics {
  public:
    int clientWidth() const override { return width; }
    int clientHeight() const override { return height; }
    int statusBarHeight() const override { return statusBar; }
    platform::Rgb backgroundColor() const override { return background; }

    int width = 800;
    int height = 600;
    int statusBar = 22;
    platform::Rgb background = platform::kWhite;
};

// A fresh DrawingState that draws on a white bitmap of its own, beside a test window.
class KernelFixture : public testing::Test {
  protected:
    void SetUp() override {
        DrawingState = DrawingStateRecord{};
        DrawingState.Canvas = &bitmap.canvas();
        SetMainWindowMetrics(&window);
        PictureFileName.clear();
    }
    // The globals hold pointers to the members bitmap and window, which die with the fixture, so
    // they are released here while both still exist.
    void TearDown() override {
        SetMainWindowMetrics(nullptr);
        DrawingState = DrawingStateRecord{};
        PictureFileName.clear();
    }

    platform::Canvas& canvas() { return bitmap.canvas(); }

    TestWindow window;
    platform::Bitmap bitmap{200, 120, platform::Bitmap::Format::Color32};
};

using Point = std::pair<int, int>;

// Right and bottom are exclusive: {0, 0, 10, 1} gives the ten points (0, 0) to (9, 0), and a
// rectangle without width or height gives an empty set.
inline std::set<Point> pointsOf(const platform::Rect& rect) {
    std::set<Point> points;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            points.insert({x, y});
        }
    }
    return points;
}

inline std::set<Point> pixelsOfColor(const platform::Canvas& canvas, platform::Rgb color) {
    std::set<Point> points;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.pixel(x, y) == color) {
                points.insert({x, y});
            }
        }
    }
    return points;
}

// On a white surface this yields what has been painted, except for anything painted in white.
inline std::set<Point> pixelsNotOfColor(const platform::Canvas& canvas, platform::Rgb color) {
    std::set<Point> points;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.pixel(x, y) != color) {
                points.insert({x, y});
            }
        }
    }
    return points;
}

inline std::set<platform::Rgb> colorsIn(const platform::Canvas& canvas,
                                        const platform::Rect& rect) {
    std::set<platform::Rgb> colors;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            colors.insert(canvas.pixel(x, y));
        }
    }
    return colors;
}
