// A whole evaluation run, drawing included, against reading its two images alone, timed in
// pairs, on the sample data and on two images of the largest size. Drawing must not dominate.

#include "bench_data.h"
#include "paired_timing.h"
#include "screen_window.h"

#include "app/Evaluation.h"
#include "app/SpectrumReader.h"
#include "kernel/DrawingState.h"
#include "platform/Bitmap.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

std::string dataFolder;

// Draws on a screen-sized bitmap, in the image folder, as the running program would.
class RunInFolder {
  public:
    explicit RunInFolder(const std::string& images) {
        DrawingState = DrawingStateRecord{};
        DrawingState.Canvas = &bitmap_.canvas();
        SetMainWindowMetrics(&window_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dataFolder + "/" + images);
    }
    ~RunInFolder() {
        std::filesystem::current_path(previous_);
        SetMainWindowMetrics(nullptr);
        DrawingState = DrawingStateRecord{};
    }
    RunInFolder(const RunInFolder&) = delete;
    RunInFolder& operator=(const RunInFolder&) = delete;

  private:
    ScreenWindow window_;
    platform::Bitmap bitmap_{ScreenWindow::kScreenWidth, ScreenWindow::kScreenHeight,
                             platform::Bitmap::Format::Color32};
    std::filesystem::path previous_;
};

void EvaluationBench(benchmark::State& state, const std::string& images) {
    RunInFolder run(images);
    RunPaired(
        state,
        [] {
            // Each run adds 3 to LineHeight; start every run from the window's line height.
            DrawingState.LineHeight = 15;
            Evaluate();
            benchmark::DoNotOptimize(Profile2);
        },
        [] {
            ReadSpectrum("randlin1.pic", Profile1);
            ReadSpectrum("randlin2.pic", Profile2);
            benchmark::DoNotOptimize(Profile2);
        });
    if (!EvaluationDone || !DrawingState.StatusLeft.empty()) {
        state.SkipWithError("the evaluation run did not read both images");
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    dataFolder = std::filesystem::absolute(BenchDataFolder(argc, argv)).string();
    benchmark::RegisterBenchmark("Evaluation/largest", EvaluationBench, std::string("largest"))
        ->UseManualTime()
        ->Iterations(4);
    benchmark::RegisterBenchmark("Evaluation/sample", EvaluationBench, std::string("sample"))
        ->UseManualTime()
        ->Iterations(100);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
