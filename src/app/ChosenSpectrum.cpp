/*
 * Opens a spectrum image through the given opener and reduces it to a profile of column means.
 * Both reading functions meet in readOpened and differ only in where the settings come from:
 * stored with the choice, or worked out from the image just opened. Each public function runs
 * inside AsProgramError, so that errors about the file leave as the program's own.
 */
#include "ChosenSpectrum.h"

#include "formats/ImageNotes.h"
#include "formats/ImageSource.h"

#include <algorithm>
#include <limits>
#include <memory>

ChosenSpectrum WholeImageChoice(const std::string& path, formats::ImageOpener open) {
    return AsProgramError([&] {
        const std::unique_ptr<formats::ImageSource> image = open(path);
        return ChosenSpectrum{path, formats::WholeImageSettings(*image, false, MaxColumns)};
    });
}

namespace {

SpectrumProfile readOpened(const formats::ImageSource& image,
                           const formats::ProfileSettings& chosen) {
    // Stored settings may come from an earlier opening of the file, so they are checked against
    // the image as it is now.
    const formats::ProfileSettings settings = formats::CheckedSettings(image, chosen, MaxColumns);
    const formats::ProfileSums sums = formats::SumProfileColumns(image, settings);
    // The row count is capped before the cast: 70000 rows become 65535, where the cast alone would
    // give 4464.
    SpectrumProfile read =
        ProfileOfMeans(sums, static_cast<std::uint16_t>(std::min<std::uint64_t>(
                                 settings.rowCount, std::numeric_limits<std::uint16_t>::max())));
    read.notes = formats::NotesForUser(image);
    return read;
}

} // namespace

SpectrumProfile ReadChosenSpectrum(const ChosenSpectrum& chosen, formats::ImageOpener open) {
    return AsProgramError([&] {
        const std::unique_ptr<formats::ImageSource> image = open(chosen.path);
        return readOpened(*image, chosen.settings);
    });
}

SpectrumProfile ReadWholeImageSpectrum(const std::string& path, formats::ImageOpener open) {
    return AsProgramError([&] {
        const std::unique_ptr<formats::ImageSource> image = open(path);
        return readOpened(*image, formats::WholeImageSettings(*image, false, MaxColumns));
    });
}
