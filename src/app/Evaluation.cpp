#include "Evaluation.h"

#include "ChosenSpectra.h"

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "plot/WorldPlot.h"

#include <array>
#include <filesystem>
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

std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Both chosen images are read before either profile changes, so that a file refused or
// damaged leaves the profiles and image variables of the last good run.
void readChosenSpectra(const SpectrumChoice& choice) {
    const ChosenProfile east = ReadChosenSpectrum(choice.east);
    const ChosenProfile west = ReadChosenSpectrum(choice.west);
    StoreChosenProfile(east, Profile1);
    FirstImageHeight = ImageHeight;
    FirstImageWidth = ImageWidth;
    StoreChosenProfile(west, Profile2);
    firstLabel = fileNameOf(choice.east.path);
    secondLabel = fileNameOf(choice.west.path);
}

// ReadSpectrum reports an image it cannot read only in StatusLeft, which the readout replaces
// on the next tick; the report is also kept in `missing` for the run's prompt.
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
    }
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
    // Each column's row is mapped once, for its line and its dot alike.
    std::array<std::int32_t, MaxColumns> rows;
    for (std::int32_t column = 0; column < width; ++column) {
        rows[static_cast<std::size_t>(column)] = MapY(profile[static_cast<std::size_t>(column)]);
    }
    const auto rowOf = [&](std::int32_t column) { return rows[static_cast<std::size_t>(column)]; };
    PlotMoveTo(MapX(0), width > 0 ? rowOf(0) : MapY(profile[0]));
    for (std::int32_t column = 0; column < width; ++column) {
        PlotLineTo(column, rowOf(column), color);
    }
    for (std::int32_t column = 0; column < width; ++column) {
        DrawPixel(column, rowOf(column), DrawingState.ColorSlots.White);
    }
    SetTextAlign(0, 0);
    if (width == 0) {
        return;
    }
    const std::int32_t lastRow = rowOf(width - 1);
    if (color == DrawingState.ColorSlots.Teal) {
        DrawText(width + kLabelGap, lastRow + DrawingState.LineHeight, firstLabel, color);
    } else {
        DrawText(width + kLabelGap, lastRow, secondLabel, color);
    }
}

void Evaluate() {
    DrawBitmapFile("randlin.bmp", 0, 0);
    DrawingState.Title = "numerische Auswertung von der Bilder";
    SetGrayPalette();
    FirstImageHeight = 0;
    FirstImageWidth = 0;
    std::string missingImages;
    if (ChosenSpectra) {
        readChosenSpectra(*ChosenSpectra);
    } else {
        readFixedSpectra(missingImages);
    }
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

    EvaluationDone = true;
    DrawingState.Title = "Eichung des Spektrums";
    // A band drawn from an image that was not read shows old data (or none): the prompt says
    // so until the first click or the next "Start" replaces it.
    DrawingState.StatusRight =
        missingImages + " mit linker Maustaste die 1. Sauerstoff-Linie anklicken !";
}

void ResetEvaluation() {
    EvaluationDone = false;
}
