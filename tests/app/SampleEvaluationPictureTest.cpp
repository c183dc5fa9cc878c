// The whole picture of an evaluation run on the sample data, on a screen-sized surface, pixel
// for pixel: the drawing may get faster, never different.

#include "SampleData.h"

#include "support/TestFiles.h"

#include "app/Evaluation.h"
#include "kernel/DrawingState.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/KeptBmpPicture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

// SHA-256 of the 1280 × 800 surface after one run on the sample data, taken from the drawing
// as it was before the background picture and the labels were kept and the profiles were
// drawn a whole profile at a time.
const char* const kSamplePictureSha256 =
    "f4402aa84b8950ea79b479052a16b8ce7b9b93e68c7d716037da53fd682d50fe";

class ScreenSizedWindow : public MainWindowMetrics {
  public:
    int clientWidth() const override { return 1280; }
    int clientHeight() const override { return 730; }
    int statusBarHeight() const override { return 22; }
    platform::Rgb backgroundColor() const override { return platform::kWhite; }
};

std::string pixelChecksum(const platform::Bitmap& bitmap) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QImage& image = bitmap.image();
    for (int row = 0; row < image.height(); ++row) {
        hash.addData(QByteArrayView(image.constScanLine(row), qsizetype{image.width()} * 4));
    }
    return hash.result().toHex().toStdString();
}

class SampleEvaluationPicture : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<ScratchFolder>();
        sample::writeSampleData(folder->path());
    }
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override {
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder->path());
        SetMainWindowMetrics(&window);
    }
    void TearDown() override {
        SetMainWindowMetrics(nullptr);
        DrawingState = DrawingStateRecord{};
        std::filesystem::current_path(previousFolder);
    }

    // One run, as "Start" makes it, on the given surface.
    static void runOn(platform::Bitmap& bitmap) {
        DrawingState = DrawingStateRecord{};
        DrawingState.Canvas = &bitmap.canvas();
        DrawingState.LineHeight = 15;
        ResetEvaluation();
        Evaluate();
        EXPECT_TRUE(EvaluationDone);
        DrawingState.Canvas = nullptr;
    }
    // One run on a fresh white surface; returns the surface.
    static std::unique_ptr<platform::Bitmap> run() {
        auto bitmap =
            std::make_unique<platform::Bitmap>(1280, 800, platform::Bitmap::Format::Color32);
        runOn(*bitmap);
        return bitmap;
    }

    static std::unique_ptr<ScratchFolder> folder;
    ScreenSizedWindow window;
    std::filesystem::path previousFolder;
};

std::unique_ptr<ScratchFolder> SampleEvaluationPicture::folder;

TEST_F(SampleEvaluationPicture, IsThePictureTheRunHasAlwaysDrawn) {
    EXPECT_EQ(pixelChecksum(*run()), kSamplePictureSha256);
}

TEST_F(SampleEvaluationPicture, IsTheSameWhenBackgroundAndLabelsAreDrawnFromWhatWasKept) {
    // Once the files have settled, the first run keeps the background picture and the later
    // ones draw it from there.
    std::this_thread::sleep_for(std::chrono::seconds(platform::KeptBmpPicture::kSettlingTime) +
                                std::chrono::milliseconds(100));
    for (int runs = 0; runs < 3; ++runs) {
        EXPECT_EQ(pixelChecksum(*run()), kSamplePictureSha256) << runs;
    }
    // Runs on one surface draw their labels again from the glyph pixels kept of earlier runs.
    platform::Bitmap surface(1280, 800, platform::Bitmap::Format::Color32);
    for (int runs = 0; runs < 3; ++runs) {
        runOn(surface);
        EXPECT_EQ(pixelChecksum(surface), kSamplePictureSha256) << runs;
    }
}

} // namespace
