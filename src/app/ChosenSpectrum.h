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

// The readers' errors about a file become the program's own (platform::GraphicError) on their
// way out; a reader's library that cannot be loaded stays what it is, no fault of the file's.
template <typename Work> auto AsProgramError(Work work) {
    try {
        return work();
    } catch (const formats::ReaderLibraryError&) {
        throw;
    } catch (const formats::ImageError& error) {
        throw platform::GraphicError(error.what());
    }
}

// One whole image in its file's orientation, binned just enough to fit MaxColumns, as
// `spektrum OST WEST` takes it; raises platform::GraphicError, naming the file, when it cannot
// be opened or used (formats::ReaderLibraryError when its reader cannot be loaded).
ChosenSpectrum WholeImageChoice(const std::string& path, formats::ImageOpener open);

// Reads one chosen image; raises platform::GraphicError, naming the file (formats::
// ReaderLibraryError when its reader cannot be loaded).
SpectrumProfile ReadChosenSpectrum(const ChosenSpectrum& chosen, formats::ImageOpener open);

// WholeImageChoice and ReadChosenSpectrum at once, the file opened once: what the command line
// reads (each opening of a PIC file looks at it twice, about 25 µs).
SpectrumProfile ReadWholeImageSpectrum(const std::string& path, formats::ImageOpener open);
