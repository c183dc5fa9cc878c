#include "CommandLineEvaluation.h"

#include "ChosenSpectrum.h"
#include "SpectrumProfile.h"

#include "formats/ImageError.h"
#include "measure/AutomaticEvaluation.h"
#include "measure/TableText.h"
#include "measure/WorkAlongsideNextRun.h"
#include "measure/WorkerThreads.h"
#include "platform/Errors.h"
#include "platform/FileProbe.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <span>
#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const std::string kEastFileName = "randlin1.pic";
const std::string kWestFileName = "randlin2.pic";

// What the caller gave that cannot be evaluated; its text is the German line for the user.
class BadInput : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SpectrumFiles {
    std::string east;
    std::string west;
    // Two files named by the caller are read as the window reads `spektrum OST WEST`: any
    // supported format, whole images. The fixed names stay PIC files, as Start reads them.
    bool chosen = false;
};

std::string inFolder(const std::string& folder, const std::string& fileName) {
    return (std::filesystem::path(folder) / fileName).string();
}

SpectrumFiles spectrumFiles(const std::vector<std::string>& operands) {
    switch (operands.size()) {
    case 0:
        return {kEastFileName, kWestFileName};
    case 1: {
        std::error_code error;
        if (!std::filesystem::is_directory(operands[0], error)) {
            // A file alone is no call: the east limb without its west limb.
            if (std::filesystem::exists(operands[0], error)) {
                throw BadInput(platform::quoted(operands[0]) +
                               " ist kein Ordner: " + std::string(kEvaluateOption) +
                               " nimmt einen Ordner oder zwei Dateien (Ostrand, Westrand).");
            }
            throw BadInput("Der Ordner " + platform::quoted(operands[0]) + " ist nicht zu finden.");
        }
        return {inFolder(operands[0], kEastFileName), inFolder(operands[0], kWestFileName)};
    }
    case 2:
        return {operands[0], operands[1], true};
    default:
        throw BadInput("Zu viele Argumente: " + std::string(kEvaluateOption) +
                       " nimmt einen Ordner oder zwei Dateien (Ostrand, Westrand).");
    }
}

SpectrumProfile readProfile(const std::string& fileName, bool chosen, formats::ImageOpener open) {
    std::error_code error;
    if (!std::filesystem::exists(fileName, error)) {
        throw BadInput("Das Bild " + platform::quoted(fileName) + " ist nicht zu finden.");
    }
    if (!platform::canOpenForReading(fileName)) {
        throw BadInput("Das Bild " + platform::quoted(fileName) + " l\u00E4sst sich nicht lesen.");
    }
    try {
        if (chosen) {
            return ReadWholeImageSpectrum(fileName, open);
        }
        return ReadPicSpectrum(fileName, 0);
    } catch (const platform::Error& refused) {
        throw BadInput(refused.what());
    }
}

std::span<const std::int32_t> columnsOf(const SpectrumProfile& read) {
    return {read.profile.data(), read.width};
}

// A message on one line, whatever the text it comes from holds.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

int RunCommandLineEvaluation(const std::vector<std::string>& spectra, std::FILE* out,
                             std::FILE* err, formats::ImageOpener open) {
#if defined(__GLIBC__)
    // One heap for the process. Its reading threads allocate nothing until they end, and then
    // only to free what started them; that first call made each a heap of its own (a 128 MB
    // mapping, an unmapping and a change of protection) while the lines were fitted.
    mallopt(M_ARENA_MAX, 1);
#endif
    std::string notes;
    std::string table;
    try {
        const SpectrumFiles files = spectrumFiles(spectra);
        const SpectrumProfile east = readProfile(files.east, files.chosen, open);
        // The east limb's fits (about 0.1 ms) are done while the west image's rows are summed;
        // where that image is read on one thread, after it.
        measure::WorkAlongsideNextRun<measure::LimbFits> eastFits(
            [&] { return measure::fitLimb(columnsOf(east), files.east); });
        // The last read: its threads end while the rest is done, not at the process's exit.
        measure::WorkerThreads::shared().endAfterNextRun();
        const SpectrumProfile west = readProfile(files.west, files.chosen, open);
        const measure::AutomaticEvaluation evaluation = measure::evaluateAutomatically(
            eastFits.get(), measure::fitLimb(columnsOf(west), files.west), files.east, files.west);
        if (!evaluation.ok()) {
            throw BadInput(evaluation.failure);
        }
        table = measure::logTable(evaluation.rows, measure::Separator::Comma);
        for (const SpectrumProfile* read : {&east, &west}) {
            for (const std::string& note : read->notes) {
                notes += "spektrum: Hinweis: " + oneLine(note) + '\n';
            }
        }
        if (evaluation.eastMirrored) {
            notes += "spektrum: Hinweis: " + measure::mirroredMessage(files.east) + '\n';
        }
        if (evaluation.westMirrored) {
            notes += "spektrum: Hinweis: " + measure::mirroredMessage(files.west) + '\n';
        }
        for (const std::string& skipped : evaluation.skippedLines) {
            notes += "spektrum: Hinweis: " + oneLine(skipped) + '\n';
        }
    } catch (const BadInput& bad) {
        std::fputs(("spektrum: " + oneLine(bad.what()) + '\n').c_str(), err);
        return kBadInputExitCode;
    } catch (const std::exception& failure) {
        std::fputs(("spektrum: " + oneLine(failure.what()) + '\n').c_str(), err);
        return kOtherFailureExitCode;
    }
    // Written with the C library, not a stream: the first stream in a process sets up the C++
    // library's locale (about 0.1 ms).
    const bool written = std::fwrite(table.data(), 1, table.size(), out) == table.size();
    if (std::fflush(out) != 0 || !written) {
        std::fputs("spektrum: Die Ergebnisse lassen sich nicht ausgeben.\n", err);
        return kOtherFailureExitCode;
    }
    std::fputs(notes.c_str(), err);
    return 0;
}

bool NeedsEveryImageReader(const std::vector<std::string>& spectra) {
    if (spectra.size() != 2) {
        return false;
    }
    return std::any_of(spectra.begin(), spectra.end(), [](const std::string& path) {
        try {
            return formats::FormatOf(path) != formats::ImageFormat::Pic;
        } catch (const formats::ImageError&) {
            return false;
        }
    });
}

std::string CommandLineEvaluationHelp() {
    return "  --auswerten [ORDNER | OST WEST]\n"
           "                die beiden Spektren ohne Fenster automatisch auswerten und die\n"
           "                Ergebnisse als CSV ausgeben: randlin1.pic (Ostrand) und\n"
           "                randlin2.pic (Westrand) im aktuellen Ordner, im ORDNER oder die\n"
           "                beiden Bilder OST und WEST (FITS, PNG, TIFF, PIC). Ende mit 0,\n"
           "                bei falscher Eingabe 2, bei anderen Fehlern 1.\n";
}
