#include "SampleData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

namespace {

void printUsage(const char* program, std::FILE* stream) {
    std::fprintf(stream,
                 "Aufruf: %s ZIELORDNER [--speed KM_S] [--drift SPALTEN] [--noise FAKTOR]\n"
                 "                      [--dispersion NM_JE_SPALTE] [--columns SPALTEN]\n"
                 "Ohne Optionen: die Beispieldaten (2,0 km/s, keine Drift).\n",
                 program);
}

std::optional<double> parseNumber(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

// Fills `settings` from the options after the folder; false on anything it does not know.
bool parseOptions(int argc, char** argv, sample::PairSettings& settings) {
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc) {
            return false;
        }
        const std::optional<double> value = parseNumber(argv[i + 1]);
        if (!value) {
            return false;
        }
        const std::string option = argv[i];
        if (option == "--speed") {
            settings.limbSpeedKmPerS = *value;
        } else if (option == "--drift") {
            settings.driftColumns = *value;
        } else if (option == "--noise") {
            settings.noiseFactor = *value;
        } else if (option == "--dispersion") {
            settings.nmPerColumn = *value;
        } else if (option == "--columns") {
            settings.columns = static_cast<int>(*value);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

// Writes a pair of limb spectra (the sample data unless told otherwise) into the folder given
// as the first argument and lists where the lines lie.
int main(int argc, char** argv) {
    // An option in the folder's place is a call for help or a mistake, never a folder to make;
    // a folder whose name starts with '-' is given as ./-name.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage(argv[0], stdout);
        return 0;
    }
    sample::PairSettings settings;
    if (argc < 2 || argv[1][0] == '-' || !parseOptions(argc, argv, settings)) {
        printUsage(argv[0], stderr);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        sample::writeSamplePair(folder, settings);
        for (const sample::StatedLine& stated : sample::statedLineColumns(settings)) {
            std::printf("%s  %-14s  Spalte %6.1f\n", stated.fileName.c_str(), stated.line.c_str(),
                        stated.column);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
