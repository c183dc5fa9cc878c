#pragma once

#include "ChosenSpectrum.h"

#include <optional>
#include <string>
#include <vector>

// The east-limb and west-limb images the user chose (by the open dialog or on the command
// line); while a choice is made, Start reads them in place of "randlin1.pic" and
// "randlin2.pic".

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

// `spektrum OST WEST`: both whole images chosen, each in its files' orientation, binned just
// enough to fit MaxColumns. The notes are shown once.
void ChooseSpectraFromCommandLine(const std::string& eastPath, const std::string& westPath);
