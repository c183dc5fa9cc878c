#include "Evaluation.h"

#include "ChosenSpectra.h"

#include "formats/OpenImage.h"
#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "measure/WorkAlongsideNextRun.h"
#include "plot/WorldPlot.h"

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

bool EvaluationDone = false;
std::int32_t FirstImageHeight = 0;
std::int32_t FirstImageWidth = 0;
std::int32_t LowerBandBottom = 0;

namespace {

constexpr std::int32_t kUpperBandTop = 30;
constexpr std::int32_t kBottomMargin = 10;
constexpr std::int32_t kLabelGap = 10;
constexpr std::int32_t kExtraLineSpacing = 3;

// The labels beside the bands: the fixed names, or those of the chosen files.
std::string firstLabel = "randlin1.pic";
std::string secondLabel = "randlin2.pic";

const char* const kRunCutShort =
    "Der letzte Start hat die Spektren nicht vollst\u00E4ndig eingelesen; gemessen und "
    "exportiert wird erst nach einem Start, der beide liest.";
std::string unreadSpectra;

std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Both chosen images are read before either profile changes, so that a file refused or
// damaged leaves the profiles and image variables of the last good run.
void readChosenSpectra(const SpectrumChoice& choice) {
    const SpectrumProfile east = ReadChosenSpectrum(choice.east, formats::OpenImage);
    const SpectrumProfile west = ReadChosenSpectrum(choice.west, formats::OpenImage);
    StoreProfile(east, Profile1);
    FirstImageHeight = ImageHeight;
    FirstImageWidth = ImageWidth;
    StoreProfile(west, Profile2);
    firstLabel = fileNameOf(choice.east.path);
    secondLabel = fileNameOf(choice.west.path);
}

// ReadSpectrum reports an image it cannot read in StatusLeft alone, so a second report would
// replace the first; every report of the run is kept in `missing` and StatusLeft shows them all.
void readSpectrumNotingMissing(const std::string& name, Profile& profile, std::string& missing) {
    std::string formerStatus = std::move(DrawingState.StatusLeft);
    DrawingState.StatusLeft.clear();
    try {
        ReadSpectrum(name, profile);
    } catch (...) {
        DrawingState.StatusLeft = std::move(formerStatus);
        throw;
    }
    if (DrawingState.StatusLeft.empty()) {
        DrawingState.StatusLeft = std::move(formerStatus);
    } else {
        missing += DrawingState.StatusLeft;
        DrawingState.StatusLeft = missing;
    }
}

// A band drawn from an image that was not read shows old data (or none). The readout replaces
// StatusLeft on the next tick and the prompt has no room to spare in its half of the status
// bar, so the reports go into the drawing's top left corner, over the plot so that no curve or
// label covers them, where they stay until the next "Start" clears the drawing.
void drawMissingReports(const std::string& missing) {
    if (missing.empty()) {
        return;
    }
    SetTextAlign(0, 0);
    DrawText(DrawingState.CharWidth, DrawingState.LineHeight, missing,
             DrawingState.ColorSlots.Teal);
}

void readFixedSpectra(std::string& missingImages) {
    readSpectrumNotingMissing("randlin1.pic", Profile1, missingImages);
    FirstImageHeight = ImageHeight;
    FirstImageWidth = ImageWidth;
    readSpectrumNotingMissing("randlin2.pic", Profile2, missingImages);
    firstLabel = "randlin1.pic";
    secondLabel = "randlin2.pic";
}

} // namespace

void PlotProfile(const Profile& profile, std::int32_t color) {
    const std::int32_t width = ImageWidth;
    // The start, then each column's point, mapped once for its line and its dot alike; both
    // are drawn a whole profile at a time.
    std::array<std::int32_t, MaxColumns> rows;
    MapYEach(std::span(profile).first(static_cast<std::size_t>(width)), rows);
    std::array<platform::Point, MaxColumns + 1> points;
    points[0] = {MapX(0), width > 0 ? rows[0] : MapY(profile[0])};
    for (std::int32_t column = 0; column < width; ++column) {
        points[static_cast<std::size_t>(column) + 1] = {column,
                                                        rows[static_cast<std::size_t>(column)]};
    }
    const std::span<const platform::Point> path(points.data(), static_cast<std::size_t>(width) + 1);
    PlotPolyline(path, color);
    DrawPixels(path.subspan(1), DrawingState.ColorSlots.White);
    SetTextAlign(0, 0);
    if (width == 0) {
        return;
    }
    const std::int32_t lastRow = path.back().y;
    if (color == DrawingState.ColorSlots.Teal) {
        DrawText(width + kLabelGap, lastRow + DrawingState.LineHeight, firstLabel, color);
    } else {
        DrawText(width + kLabelGap, lastRow, secondLabel, color);
    }
}

void Evaluate() {
    // Until both images are read and drawn, the profiles may be an earlier run's.
    unreadSpectra = kRunCutShort;
    // The background picture is read first and goes onto the drawing while the images' rows
    // are summed: after 100 MB read, its pixels and the drawing's come from memory, not the
    // cache, and their copy alone took a tenth of a millisecond. The grey palette is set up
    // after it, as the last colour of a set-up stays in the drawing's top-left pixel; the reads
    // draw nothing.
    const PreparedBitmapFile background = PrepareBitmapFile("randlin.bmp", 0, 0);
    measure::WorkAlongsideNextRun<void> drawBackground([&background] {
        background.draw();
        SetGrayPalette();
    });
    DrawingState.Title = "numerische Auswertung von der Bilder";
    FirstImageHeight = 0;
    FirstImageWidth = 0;
    std::string missingImages;
    if (ChosenSpectra) {
        readChosenSpectra(*ChosenSpectra);
    } else {
        readFixedSpectra(missingImages);
    }
    drawBackground.get();
    SetVgaPalette();
    DrawingState.LineHeight += kExtraLineSpacing;

    const std::int32_t middleRow = FirstImageHeight / 2;
    SetPixelWindow(0, ImageWidth - 1, kUpperBandTop, middleRow);
    SetWorldWindow(0, ImageWidth - 1, ProfileMin, ProfileMax);
    PlotProfile(Profile1, DrawingState.ColorSlots.Teal);

    LowerBandBottom = GraphHeight() - kBottomMargin;
    if (ImageHeight - kBottomMargin < LowerBandBottom) {
        LowerBandBottom = ImageHeight - kBottomMargin;
    }
    SetPixelWindow(0, ImageWidth - 1, LowerBandBottom, middleRow);
    // Both bands share the world window of the image read last.
    SetWorldWindow(0, ImageWidth - 1, ProfileMin, ProfileMax);
    PlotProfile(Profile2, DrawingState.ColorSlots.Green);
    drawMissingReports(missingImages);

    EvaluationDone = true;
    unreadSpectra =
        missingImages.empty() ? std::string() : missingImages + " \u2013 " + kRunCutShort;
    DrawingState.Title = "Eichung des Spektrums";
    DrawingState.StatusRight = " mit linker Maustaste die 1. Sauerstoff-Linie anklicken !";
}

void ResetEvaluation() {
    EvaluationDone = false;
}

const std::string& UnreadSpectraOfLastRun() {
    return unreadSpectra;
}

const std::string& EastSpectrumName() {
    return firstLabel;
}

const std::string& WestSpectrumName() {
    return secondLabel;
}
