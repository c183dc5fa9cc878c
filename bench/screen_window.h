#pragma once

#include "kernel/DrawingState.h"

// The main window as the drawing kernel sees it, sized like the screen the benchmarks run
// on (1280 x 800 with a menu bar and a caption above the client area).
class ScreenWindow : public MainWindowMetrics {
  public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 800;

    int clientWidth() const override { return kScreenWidth; }
    int clientHeight() const override { return 730; }
    int statusBarHeight() const override { return 22; }
    platform::Rgb backgroundColor() const override { return platform::kWhite; }
};
