/*
 * Takes the user's pair of images as the spectra to read, all or nothing, and passes on what the
 * readers say about them. ChooseSpectra works on a copy and stores it in ChosenSpectra last; the
 * notes it returns are shown separately by ShowChoiceNotes, which the command-line path calls
 * itself.
 */
#include "ChosenSpectra.h"

#include "MeasurementCommands.h"

#include "formats/ImageNotes.h"
#include "formats/OpenImage.h"
#include "platform/Errors.h"
#include "platform/NoticeDisplay.h"

#include <memory>

std::optional<SpectrumChoice> ChosenSpectra;

ChoiceNotes ChooseSpectra(const SpectrumChoice& choice) {
    return AsProgramError([&] {
        ChoiceNotes notes;
        SpectrumChoice checked = choice;
        // Pointers into the copy, so that the checked settings land there and the caller's choice
        // stays as it was.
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

void ChooseSpectraFromCommandLine(const std::string& eastPath, const std::string& westPath) {
    const SpectrumChoice choice{WholeImageChoice(eastPath, formats::OpenImage),
                                WholeImageChoice(westPath, formats::OpenImage)};
    // WholeImageChoice has opened each file to work out its settings; ChooseSpectra opens it again
    // to check them and gather the notes.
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
