#pragma once

#include "SpectrumProfile.h"

#include "formats/ImageError.h"
#include "formats/ImageFormat.h"
#include "formats/ProfileExtraction.h"
#include "platform/Errors.h"

#include <string>

// One spectrum image chosen in place of a fixed PIC file, and its reading. The images are
// opened by an ImageOpener: formats::OpenImage for every format, formats::OpenPicImage where
// only PIC is at hand.

using ChosenSpectrum = formats::ImageChoice;

// The readers' errors become the program's own (platform::GraphicError) on their way out.
template <typename Work> auto AsProgramError(Work work) {
    try {
        return work();
    } catch (const formats::ImageError& error) {
        throw platform::GraphicError(error.what());
    }
}

// One whole image in its file's orientation, binned just enough to fit MaxColumns, as
// `spektrum OST WEST` takes it; raises platform::GraphicError, naming the file, when it cannot
// be opened or used.
ChosenSpectrum WholeImageChoice(const std::string& path, formats::ImageOpener open);

// Reads one chosen image; raises platform::GraphicError, naming the file.
SpectrumProfile ReadChosenSpectrum(const ChosenSpectrum& chosen, formats::ImageOpener open);
