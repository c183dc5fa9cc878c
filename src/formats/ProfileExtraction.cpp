#include "ProfileExtraction.h"

#include "ImageError.h"
#include "ImageSource.h"
#include "measure/ParallelColumnSums.h"

#include <functional>

#include <algorithm>
#include <vector>

namespace formats {

namespace {

// The most columns summed at once: every summing thread keeps 12 bytes per column and a row
// of them, so that a header declaring an absurd width is refused rather than exhausting the
// memory. Far wider than any camera.
constexpr std::uint64_t kMostUsedColumns = std::uint64_t{1} << 18;

// Rows of the used columns, in the file's order. A file row is a row of the turned image
// unless it is transposed; then the rows handed on are the file's columns, gathered from
// strips of the file as samples. Untransposed rows are handed on as the file stores them, and
// whole when the used columns take most of them: summing the few others costs less than
// gathering the used ones into rows of their own.
class BandFetcher {
  public:
    BandFetcher(const ImageSource& image, const ProfileSettings& settings)
        : image_(image), settings_(settings),
          usedColumns_(ProfileWidth(settings) * settings.binning),
          firstUsedColumn_(settings.mirrored ? TurnedSizeOf(image, settings.transposed).width -
                                                   settings.firstColumn - usedColumns_
                                             : settings.firstColumn) {
        const bool wholeRows = !settings.transposed && usedColumns_ * 2 >= image.width() &&
                               image.width() <= kMostUsedColumns;
        firstFetchedColumn_ = wholeRows ? 0 : firstUsedColumn_;
        fetchedColumns_ = wholeRows ? image.width() : usedColumns_;
    }

    // The columns of each row handed on, and where the used ones start among them.
    std::uint64_t fetchedColumns() const { return fetchedColumns_; }
    std::uint64_t firstUsedFetched() const { return firstUsedColumn_ - firstFetchedColumn_; }

    measure::SampleLayout layout() const {
        return settings_.transposed ? measure::SampleLayout::Native : image_.storedLayout();
    }

    void operator()(std::uint64_t first, std::size_t count, std::uint16_t* rows) const {
        if (!settings_.transposed) {
            image_.readStoredRect(settings_.firstRow + first, count, firstFetchedColumn_,
                                  fetchedColumns_, rows);
            return;
        }
        thread_local std::vector<std::uint16_t> strip;
        strip.resize(usedColumns_ * count);
        image_.readRect(firstUsedColumn_, usedColumns_, settings_.firstRow + first, count,
                        strip.data());
        for (std::size_t fileRow = 0; fileRow < usedColumns_; ++fileRow) {
            const std::uint16_t* from = strip.data() + fileRow * count;
            for (std::size_t row = 0; row < count; ++row) {
                rows[row * usedColumns_ + fileRow] = from[row];
            }
        }
    }

  private:
    const ImageSource& image_;
    const ProfileSettings& settings_;
    std::uint64_t usedColumns_ = 0;
    std::uint64_t firstUsedColumn_ = 0;
    std::uint64_t firstFetchedColumn_ = 0;
    std::uint64_t fetchedColumns_ = 0;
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
    settings.binning = static_cast<std::uint32_t>(
        std::max<std::uint64_t>(1, (width + mostColumns - 1) / mostColumns));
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
    if (width * checked.binning > kMostUsedColumns) {
        refuse(image, "sind " + std::to_string(width * checked.binning) +
                          " Spalten zu summieren; das ist zu gro\u00DF f\u00FCr den Speicher "
                          "(h\u00F6chstens " +
                          std::to_string(kMostUsedColumns) + ").");
    }
    if (width == 0) {
        refuse(image, "bleibt nach dem Zusammenfassen von je " + std::to_string(checked.binning) +
                          " Spalten keine Spalte \u00FCbrig.");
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

ProfileSums SumProfileColumns(const ImageSource& image, const ProfileSettings& checked,
                              unsigned threadCount) {
    const std::uint64_t width = ProfileWidth(checked);
    const std::uint64_t usedColumns = width * checked.binning;
    if (threadCount == 0) {
        threadCount = measure::ThreadsForImageOf(checked.rowCount * usedColumns * 2);
    }
    const BandFetcher fetcher(image, checked);
    const measure::ColumnSums sums =
        measure::SumColumns(fetcher.fetchedColumns(), checked.rowCount, threadCount,
                            std::cref(fetcher), fetcher.layout());
    // Bin by bin: a division for each column made this loop four times as slow (25 against
    // 7 µs at 4096 columns).
    std::vector<std::uint64_t> binned(width);
    std::uint64_t fetched = fetcher.firstUsedFetched();
    for (std::uint64_t column = 0; column < width; ++column) {
        std::uint64_t sum = 0;
        for (std::uint32_t used = 0; used < checked.binning; ++used, ++fetched) {
            sum += sums.sum(fetched);
        }
        binned[checked.mirrored ? width - 1 - column : column] = sum;
    }
    return ProfileSums(std::move(binned), checked.rowCount * checked.binning);
}

} // namespace formats
