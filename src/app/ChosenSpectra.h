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

// Opens both images and checks their settings against them; only then does the choice
// replace the one before. Raises platform::GraphicError, naming the file, when either image
// cannot be used; the earlier choice then stays. Returns what the user should know once about
// how the files are taken (the readers' notes and any wavelength axis of a header).
std::vector<std::string> ChooseSpectra(const SpectrumChoice& choice);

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
};

// Reads one chosen image; raises platform::GraphicError, naming the file, and changes nothing.
ChosenProfile ReadChosenSpectrum(const ChosenSpectrum& chosen);

// Puts a read profile into `profile` and the four image variables, as ReadSpectrum does.
void StoreChosenProfile(const ChosenProfile& read, Profile& profile);
