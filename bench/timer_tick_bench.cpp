// One tick of the main window's timer (OnTimer), in nanoseconds: with TrackMouse in the
// calibrated state while the pointer stands still (texts unchanged) and while it moves a column
// on every tick (texts changed), against a tick whose hook does nothing.

#include "app/Calibration.h"
#include "app/Evaluation.h"
#include "app/SpectrumReader.h"
#include "kernel/DrawingState.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<TGrundfenster> window;

void makeWindow() {
    KernelInitialize("/usr/bin/spektrum");
    FensterInitialize("/usr/bin/spektrum");
    window = std::make_unique<TGrundfenster>();
    Grundfenster = window.get();
    // The benchmark gives the ticks itself.
    window->Timer->stop();
    window->show();
}

// Both profiles plotted and both lines clicked, as after a complete calibration.
void calibrate() {
    for (std::size_t column = 0; column < Profile1.size(); ++column) {
        Profile1[column] = static_cast<std::int32_t>(20000 + column);
        Profile2[column] = static_cast<std::int32_t>(21000 - column);
    }
    ImageWidth = 600;
    ImageHeight = 300;
    EvaluationDone = true;
    FirstLineSet = true;
    FirstClickHeld = false;
    Calibrated = true;
    LineX1 = 200;
    LineX2 = 350;
    DrawingState.Title = "Wellenl\u00E4ngenmessung";
    MouseX = 250;
    MouseY = 100;
    MouseButtons = 0;
}

void EmptyTick(benchmark::State& state) {
    DrawingState.TimerProc = EmptyProc;
    window->OnTimer();
    for (auto _ : state) {
        window->OnTimer();
    }
}

void TrackMouseStill(benchmark::State& state) {
    DrawingState.TimerProc = TrackMouse;
    calibrate();
    window->OnTimer();
    for (auto _ : state) {
        window->OnTimer();
    }
}

void TrackMouseMoving(benchmark::State& state) {
    DrawingState.TimerProc = TrackMouse;
    calibrate();
    for (auto _ : state) {
        MouseX = MouseX == 250 ? 251 : 250;
        window->OnTimer();
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    makeWindow();
    benchmark::RegisterBenchmark("Tick/empty", EmptyTick);
    benchmark::RegisterBenchmark("Tick/TrackMouse-still", TrackMouseStill);
    benchmark::RegisterBenchmark("Tick/TrackMouse-moving", TrackMouseMoving);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    return 0;
}
