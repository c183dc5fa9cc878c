// A whole evaluation run, drawing included, against reading its two images alone, timed in
// pairs, on the sample data and on two images of the largest size. Drawing must not dominate.
// The background picture is kept from one run to the next while its file is unchanged; the
// first run after the picture changed is timed on its own, on a copy of the sample data whose
// picture is touched before every run.

#include "bench_data.h"
#include "paired_timing.h"
#include "screen_window.h"

#include "app/Evaluation.h"
#include "app/SpectrumReader.h"
#include "kernel/DrawingState.h"
#include "platform/Bitmap.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

std::string dataFolder;
const char* const kChangedPictureFolder = "sample-picture-changed";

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

void runEvaluation() {
    // Each run adds 3 to LineHeight; start every run from the window's line height.
    DrawingState.LineHeight = 15;
    Evaluate();
    benchmark::DoNotOptimize(Profile2);
}

void readBothSpectra() {
    ReadSpectrum("randlin1.pic", Profile1);
    ReadSpectrum("randlin2.pic", Profile2);
    benchmark::DoNotOptimize(Profile2);
}

void checkRun(benchmark::State& state) {
    if (!EvaluationDone || !DrawingState.StatusLeft.empty()) {
        state.SkipWithError("the evaluation run did not read both images");
    }
}

void EvaluationBench(benchmark::State& state, const std::string& images) {
    RunInFolder run(images);
    RunPaired(state, runEvaluation, readBothSpectra);
    checkRun(state);
}

// Sets the picture's modification time to now, which changes its change time too: the next
// run reads the picture again, as the first "Start" after the picture was edited does.
void touchPicture() {
    const timespec now[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    if (::utimensat(AT_FDCWD, "randlin.bmp", now, 0) != 0) {
        throw std::runtime_error("randlin.bmp cannot be touched");
    }
}

void ChangedPictureBench(benchmark::State& state) {
    RunInFolder run(kChangedPictureFolder);
    RunPairedPrepared(state, runEvaluation, readBothSpectra, touchPicture, [] {});
    checkRun(state);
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
    // A copy of the sample data of its own, so that touching its picture never reaches the
    // picture that the other runs keep.
    const std::filesystem::path changed = std::filesystem::path(dataFolder) / kChangedPictureFolder;
    std::filesystem::create_directories(changed);
    std::filesystem::copy(std::filesystem::path(dataFolder) / "sample", changed,
                          std::filesystem::copy_options::overwrite_existing |
                              std::filesystem::copy_options::recursive);
    benchmark::RegisterBenchmark("Evaluation/sample-picture-changed", ChangedPictureBench)
        ->UseManualTime()
        ->Iterations(100);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
