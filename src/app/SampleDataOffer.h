#pragma once

#include <string>

class QWidget;

// The sample files that the package installs and the evaluation reads.
extern const char* const kSampleFileNames[3];

// The folder proposed for the copy: Spektrum-Beispieldaten in the user's home folder.
std::string ProposedSampleFolder();

// Copies the sample files from `sampleFolder` into `target`, making the folder if need be. A
// file already in `target` is kept as it is. Raises platform::InOutError naming what failed.
void CopySampleData(const std::string& sampleFolder, const std::string& target);

// At start: when the working folder holds no spectra and the sample data are installed beside
// the executable at `executablePath`, asks (over `parent`) whether to copy them into a folder
// of the user's. If the user agrees, copies them and makes that folder the working folder; a
// failure is shown and the question comes again, until a copy succeeds or the user declines
// (the working folder then stays).
void OfferSampleData(QWidget* parent, const std::string& executablePath);
