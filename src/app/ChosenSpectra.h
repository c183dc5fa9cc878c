#pragma once

#include "SpectrumReader.h"
#include "formats/ProfileExtraction.h"

#include <optional>
#include <string>
#include <vector>

// The east-limb and west-limb images the user chose (by the open dialog or on the command
// line); while a choice is made, Start reads them in place of "randlin1.pic" and
// "randlin2.pic".

using ChosenSpectrum = formats::ImageChoice;

struct SpectrumChoice {
    ChosenSpectrum east;
    ChosenSpectrum west;
};

// Empty until a choice is made; kept until the program ends or the user chooses again.
extern std::optional<SpectrumChoice> ChosenSpectra;

// What the user should know once about how chosen files are taken.
struct ChoiceNotes {
    std::vector<std::string> notices;        // the readers' notes (cube, colour, scaling)
    std::vector<std::string> wavelengthAxes; // FITS headers' axes, for information
};

// Opens both images and checks their settings against them; only then does the choice
// replace the one before. Raises platform::GraphicError, naming the file, when either image
// cannot be used; the earlier choice then stays.
ChoiceNotes ChooseSpectra(const SpectrumChoice& choice);

// The notices as information boxes; the wavelength axes in the log window ("Messprotokoll"),
// or as notices while there is none.
void ShowChoiceNotes(const ChoiceNotes& notes);

// One whole image in its file's orientation, binned just enough to fit MaxColumns, as
// `spektrum OST WEST` takes it; raises platform::GraphicError, naming the file, when it cannot
// be opened or used.
ChosenSpectrum WholeImageChoice(const std::string& path);

// `spektrum OST WEST`: both whole images chosen, each in its files' orientation, binned just
// enough to fit MaxColumns. The notes are shown once.
void ChooseSpectraFromCommandLine(const std::string& eastPath, const std::string& westPath);

// The profile of one chosen image, and what ReadSpectrum would leave in the image variables.
struct ChosenProfile {
    Profile profile{};
    std::uint16_t width = 0;
    std::uint16_t height = 0; // rows of the band, at most 65535
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    // How the file was taken (cube, colour, scaling) and its header's wavelength axis.
    std::vector<std::string> notes;
};

// Reads one chosen image; raises platform::GraphicError, naming the file, and changes nothing.
ChosenProfile ReadChosenSpectrum(const ChosenSpectrum& chosen);

// Puts a read profile into `profile` and the four image variables, as ReadSpectrum does.
void StoreChosenProfile(const ChosenProfile& read, Profile& profile);
