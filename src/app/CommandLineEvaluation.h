#pragma once

#include "formats/ImageFormat.h"

#include <cstdio>
#include <string>
#include <vector>

// `spektrum --auswerten [ORDNER | OST WEST]`: the automatic evaluation of two limb spectra
// without a window. It needs no display and makes no application object of Qt's, so the
// command line is read before one is made (ParseCommandLine). It needs no Qt at all as long as
// the spectra are PIC files.

inline constexpr const char* kEvaluateOption = "--auswerten";

// Exit codes: the input cannot be evaluated (arguments, files, images, lines), and anything
// else that went wrong.
inline constexpr int kBadInputExitCode = 2;
inline constexpr int kOtherFailureExitCode = 1;

// Reads randlin1.pic (east limb) and randlin2.pic (west limb) from the current folder when
// `spectra` is empty, from the folder it names, or the two files it names (east first; more
// is bad input; those are opened by `open`, the fixed names are read as Start reads them),
// evaluates them and writes the log's CSV table to `out`: header, one record per Fe line measured,
// "mean" and "sidereal". Notes on `err` say when a spectrum is mirrored and why an Fe line was left
// out. On failure `out` gets nothing and `err` one German line. Returns 0, kBadInputExitCode or
// kOtherFailureExitCode.
int RunCommandLineEvaluation(const std::vector<std::string>& spectra, std::FILE* out,
                             std::FILE* err, formats::ImageOpener open);

// Whether the evaluation of `spectra` needs a reader beyond PIC: two files are named and one of
// them is a file of another format. A file that is missing or cannot be read needs none, as
// the evaluation only reports it.
bool NeedsEveryImageReader(const std::vector<std::string>& spectra);

// The lines that `spektrum --help` adds for the option.
std::string CommandLineEvaluationHelp();
