#include "ProfileExtraction.h"

#include "ImageError.h"
#include "ImageSource.h"
#include "measure/ParallelColumnSums.h"

#include <algorithm>
#include <vector>

namespace formats {

namespace {

// Fills `count` summing rows from `first` on, P samples each. Summing row s belongs to band
// row s / b and takes the (s % b)-th column of every bin.
class BandFetcher {
  public:
    BandFetcher(const ImageSource& image, const ProfileSettings& settings)
        : image_(image), settings_(settings), profileWidth_(ProfileWidth(settings)),
          usedColumns_(profileWidth_ * settings.binning),
          turnedWidth_(TurnedSizeOf(image, settings.transposed).width) {}

    void operator()(std::uint64_t first, std::size_t count, std::uint16_t* rows) const {
        const std::uint32_t binning = settings_.binning;
        const std::uint64_t firstBandRow = first / binning;
        const std::uint64_t bandRows = (first + count - 1) / binning - firstBandRow + 1;
        if (binning == 1 && !settings_.mirrored && !settings_.transposed) {
            image_.readRect(settings_.firstRow + firstBandRow, count, settings_.firstColumn,
                            usedColumns_, rows);
            return;
        }
        thread_local std::vector<std::uint16_t> block;
        block.resize(bandRows * usedColumns_);
        // The used columns of the turned image, in the file's order.
        const std::uint64_t fileFirst = settings_.mirrored
                                            ? turnedWidth_ - settings_.firstColumn - usedColumns_
                                            : settings_.firstColumn;
        if (settings_.transposed) {
            image_.readRect(fileFirst, usedColumns_, settings_.firstRow + firstBandRow, bandRows,
                            block.data());
        } else {
            image_.readRect(settings_.firstRow + firstBandRow, bandRows, fileFirst, usedColumns_,
                            block.data());
        }
        for (std::size_t row = 0; row < count; ++row) {
            const std::uint64_t summingRow = first + row;
            const std::uint64_t bandRow = summingRow / binning - firstBandRow;
            const std::uint64_t inBin = summingRow % binning;
            std::uint16_t* to = rows + row * profileWidth_;
            for (std::uint64_t column = 0; column < profileWidth_; ++column) {
                std::uint64_t used = column * binning + inBin;
                if (settings_.mirrored) {
                    used = usedColumns_ - 1 - used;
                }
                to[column] = settings_.transposed ? block[used * bandRows + bandRow]
                                                  : block[bandRow * usedColumns_ + used];
            }
        }
    }

  private:
    const ImageSource& image_;
    const ProfileSettings& settings_;
    std::uint64_t profileWidth_ = 0;
    std::uint64_t usedColumns_ = 0;
    std::uint64_t turnedWidth_ = 0;
};

[[noreturn]] void refuse(const ImageSource& image, const std::string& reason) {
    throw ImageError("Im Bild " + quotedName(image.path()) + " " + reason);
}

} // namespace

TurnedSize TurnedSizeOf(const ImageSource& image, bool transposed) {
    if (transposed) {
        return {image.height(), image.width()};
    }
    return {image.width(), image.height()};
}

ProfileSettings WholeImageSettings(const ImageSource& image, bool transposed,
                                   std::uint64_t mostColumns) {
    ProfileSettings settings;
    settings.transposed = transposed;
    const std::uint64_t width = TurnedSizeOf(image, transposed).width;
    settings.binning = static_cast<std::uint32_t>(std::max<std::uint64_t>(
        1, (width + mostColumns - 1) / mostColumns));
    return settings;
}

ProfileSettings CheckedSettings(const ImageSource& image, const ProfileSettings& settings,
                                std::uint64_t mostColumns) {
    const TurnedSize size = TurnedSizeOf(image, settings.transposed);
    ProfileSettings checked = settings;
    if (checked.firstRow >= size.height) {
        refuse(image, "beginnt das Zeilenband (Zeile " + std::to_string(settings.firstRow + 1) +
                          ") nach der letzten Zeile " + std::to_string(size.height) + ".");
    }
    if (checked.rowCount == 0) {
        checked.rowCount = size.height - checked.firstRow;
    }
    if (checked.rowCount > size.height - checked.firstRow) {
        refuse(image, "reicht das Zeilenband \u00FCber die letzte Zeile " +
                          std::to_string(size.height) + " hinaus.");
    }
    if (checked.binning == 0) {
        checked.binning = 1;
    }
    if (checked.firstColumn >= size.width) {
        refuse(image, "beginnt der Spaltenbereich nach der letzten Spalte " +
                          std::to_string(size.width) + ".");
    }
    if (checked.columnCount == 0) {
        checked.columnCount = size.width - checked.firstColumn;
    }
    if (checked.columnCount > size.width - checked.firstColumn) {
        refuse(image, "reicht der Spaltenbereich \u00FCber die letzte Spalte " +
                          std::to_string(size.width) + " hinaus.");
    }
    const std::uint64_t width = ProfileWidth(checked);
    if (width == 0) {
        refuse(image, "bleibt nach dem Zusammenfassen von je " +
                          std::to_string(checked.binning) + " Spalten keine Spalte \u00FCbrig.");
    }
    if (width > mostColumns) {
        refuse(image, "ergibt der Spaltenbereich " + std::to_string(width) +
                          " Spalten; ausgewertet werden h\u00F6chstens " +
                          std::to_string(mostColumns) +
                          ". Bitte einen kleineren Bereich oder einen Faktor zum "
                          "Zusammenfassen w\u00E4hlen.");
    }
    return checked;
}

std::uint64_t ProfileWidth(const ProfileSettings& checked) {
    return checked.columnCount / checked.binning;
}

measure::ColumnSums SumProfileColumns(const ImageSource& image, const ProfileSettings& checked,
                                      unsigned threadCount) {
    const std::uint64_t width = ProfileWidth(checked);
    const std::uint64_t summingRows = checked.rowCount * checked.binning;
    if (threadCount == 0) {
        threadCount = measure::ThreadsForImageOf(summingRows * width * 2);
    }
    const BandFetcher fetcher(image, checked);
    return measure::SumColumns(width, summingRows, threadCount, std::cref(fetcher));
}

} // namespace formats
