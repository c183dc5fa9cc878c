#include "ChosenSpectra.h"

#include "MeasurementCommands.h"

#include "formats/ImageError.h"
#include "formats/ImageNotes.h"
#include "formats/OpenImage.h"
#include "platform/Errors.h"
#include "platform/NoticeDisplay.h"

#include <algorithm>
#include <limits>
#include <memory>

std::optional<SpectrumChoice> ChosenSpectra;

namespace {

constexpr std::int32_t kNoMinimumYet = 1000000;

// The readers' errors become the program's own on their way out of the evaluation.
template <typename Work> auto asProgramError(Work work) {
    try {
        return work();
    } catch (const formats::ImageError& error) {
        throw platform::GraphicError(error.what());
    }
}

} // namespace

ChoiceNotes ChooseSpectra(const SpectrumChoice& choice) {
    return asProgramError([&] {
        ChoiceNotes notes;
        SpectrumChoice checked = choice;
        for (ChosenSpectrum* chosen : {&checked.east, &checked.west}) {
            const std::unique_ptr<formats::ImageSource> image = formats::OpenImage(chosen->path);
            chosen->settings = formats::CheckedSettings(*image, chosen->settings, MaxColumns);
            notes.notices.insert(notes.notices.end(), image->notes().begin(), image->notes().end());
            if (const std::optional<std::string> axis = formats::DescribeWavelengthAxis(*image)) {
                notes.wavelengthAxes.push_back(*axis);
            }
        }
        ChosenSpectra = checked;
        return notes;
    });
}

ChosenSpectrum WholeImageChoice(const std::string& path) {
    return asProgramError([&] {
        const std::unique_ptr<formats::ImageSource> image = formats::OpenImage(path);
        return ChosenSpectrum{path, formats::WholeImageSettings(*image, false, MaxColumns)};
    });
}

void ChooseSpectraFromCommandLine(const std::string& eastPath, const std::string& westPath) {
    const SpectrumChoice choice{WholeImageChoice(eastPath), WholeImageChoice(westPath)};
    ShowChoiceNotes(ChooseSpectra(choice));
}

void ShowChoiceNotes(const ChoiceNotes& notes) {
    for (const std::string& notice : notes.notices) {
        platform::showNotice(notice);
    }
    for (const std::string& axis : notes.wavelengthAxes) {
        if (Messung != nullptr) {
            Messung->report(axis);
        } else {
            platform::showNotice(axis);
        }
    }
}

ChosenProfile ReadChosenSpectrum(const ChosenSpectrum& chosen) {
    return asProgramError([&] {
        const std::unique_ptr<formats::ImageSource> image = formats::OpenImage(chosen.path);
        const formats::ProfileSettings settings =
            formats::CheckedSettings(*image, chosen.settings, MaxColumns);
        const formats::ProfileSums sums = formats::SumProfileColumns(*image, settings);
        ChosenProfile read;
        read.notes = formats::NotesForUser(*image);
        read.width = static_cast<std::uint16_t>(sums.width());
        read.height = static_cast<std::uint16_t>(
            std::min<std::uint64_t>(settings.rowCount, std::numeric_limits<std::uint16_t>::max()));
        read.minimum = kNoMinimumYet;
        for (std::size_t column = 0; column < sums.width(); ++column) {
            const auto mean = static_cast<std::int32_t>(sums.mean(column));
            read.profile[column] = mean;
            read.maximum = std::max(read.maximum, mean);
            read.minimum = std::min(read.minimum, mean);
        }
        return read;
    });
}

void StoreChosenProfile(const ChosenProfile& read, Profile& profile) {
    profile = read.profile;
    ImageWidth = read.width;
    ImageHeight = read.height;
    ProfileMin = read.minimum;
    ProfileMax = read.maximum;
}
