/*
 * Turns a PairSettings into two noisy limb spectra, stored as PIC files, and one grey picture
 * showing both as horizontal bands. exposureOf translates the settings for each entry of kSpectra,
 * and both the pixels and the stated line columns are computed from its result, so the two agree.
 * One random generator runs through both images, which makes the output depend on the order of
 * kSpectra.
 */
#include "SampleData.h"

#include "PicFileWriter.h"
#include "SolarSpectrum.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace sample {

namespace {

constexpr std::mt19937::result_type kNoiseSeed = 6302;
// Counts shown as white; the continuum comes out a light grey, so the plot stands out on it.
constexpr double kWhiteCounts = 34000.0;

// West is recognised by address, so `spectrum` must be a reference to the element of kSpectra
// itself; a copy would count as east. The velocity comes from the settings, not from the entry's
// own `velocity`.
Exposure exposureOf(const LimbSpectrum& spectrum, const PairSettings& settings) {
    const bool west = &spectrum == &kSpectra[1];
    return Exposure{west ? settings.limbSpeedKmPerS : -settings.limbSpeedKmPerS,
                    west ? settings.driftColumns : 0.0, settings.nmPerColumn, settings.noiseFactor,
                    settings.columns};
}

std::string describe(const LimbSpectrum& spectrum, const Exposure& exposure) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "spektrum Beispieldaten: %s, Spaltspektrum am %s, %+.1f km/s; "
                  "%.5f nm in Spalte 0, %.7f nm je Spalte",
                  spectrum.fileName, spectrum.limb, exposure.velocity, wavelengthAt(0.0, exposure),
                  exposure.nmPerColumn);
    return text;
}

// Paints the rows [top, bottom) of `picture` with the spectrum, its rows squeezed or
// stretched to fit.
void paintStrip(QImage& picture, int top, int bottom, const std::vector<std::uint16_t>& pixels,
                int rows, int columns) {
    for (int y = top; y < bottom; ++y) {
        // Integer division picks the nearest earlier source row and stays below `rows`, as y - top
        // is less than bottom - top. With 300 rows squeezed into 120, the second painted row shows
        // source row 2.
        const int sourceRow = (y - top) * rows / (bottom - top);
        const std::uint16_t* source =
            pixels.data() + static_cast<std::size_t>(sourceRow) * static_cast<std::size_t>(columns);
        uchar* line = picture.scanLine(y);
        for (int column = 0; column < columns; ++column) {
            line[column] = static_cast<uchar>(greyLevel(source[column]));
        }
    }
}

} // namespace

int middleRow() {
    return kSpectra[0].rows / 2;
}
int lowerBandBottom() {
    return kSpectra[1].rows - kBottomMargin;
}

// The continuum of 24000 counts gives 24000 * 255 / 34000 = 180; from 34000 counts upwards
// everything is white.
int greyLevel(double counts) {
    return static_cast<int>(std::clamp(std::lround(counts * 255.0 / kWhiteCounts), 0L, 255L));
}

std::vector<StatedLine> statedLineColumns() {
    return statedLineColumns(PairSettings{});
}

std::vector<StatedLine> statedLineColumns(const PairSettings& settings) {
    std::vector<StatedLine> stated;
    for (const LimbSpectrum& spectrum : kSpectra) {
        for (const SpectralLine& line : kLines) {
            stated.push_back(
                {spectrum.fileName, line.name, lineColumn(line, exposureOf(spectrum, settings))});
        }
    }
    return stated;
}

void writeSampleData(const std::filesystem::path& folder) {
    writeSamplePair(folder, PairSettings{});
}

void writeSamplePair(const std::filesystem::path& folder, const PairSettings& settings) {
    // The width must fit the 16-bit header word. The negated comparison also rejects a NaN
    // dispersion, which `<= 0.0` would let through.
    if (settings.columns < 1 || settings.columns > 65535 || !(settings.nmPerColumn > 0.0)) {
        throw std::runtime_error("Ung\u00FCltige Einstellungen f\u00FCr die Beispieldaten.");
    }
    // Created once, outside the loop: seeding it per image would give both spectra the same random
    // sequence.
    std::mt19937 noise(kNoiseSeed);
    std::vector<std::vector<std::uint16_t>> images;
    for (const LimbSpectrum& spectrum : kSpectra) {
        const Exposure exposure = exposureOf(spectrum, settings);
        images.push_back(exposurePixels(exposure, spectrum.rows, spectrum.slitPhase, noise));
        writePicFile(folder / spectrum.fileName, static_cast<std::uint16_t>(settings.columns),
                     static_cast<std::uint16_t>(spectrum.rows), images.back(),
                     describe(spectrum, exposure));
    }

    QImage picture(settings.columns, kSpectra[1].rows, QImage::Format_Indexed8);
    picture.setColorCount(256);
    for (int grey = 0; grey < 256; ++grey) {
        picture.setColor(grey, qRgb(grey, grey, grey));
    }
    // Rows outside the two bands stay white.
    picture.fill(255);
    paintStrip(picture, kUpperBandTop, middleRow(), images[0], kSpectra[0].rows, settings.columns);
    // lowerBandBottom() is the last row painted, while paintStrip expects the row after it.
    paintStrip(picture, middleRow(), lowerBandBottom() + 1, images[1], kSpectra[1].rows,
               settings.columns);
    const std::filesystem::path pictureFile = folder / "randlin.bmp";
    if (!picture.save(QString::fromStdString(pictureFile.string()), "BMP")) {
        throw std::runtime_error("Die Datei " + pictureFile.string() +
                                 " konnte nicht geschrieben werden.");
    }
}

} // namespace sample
