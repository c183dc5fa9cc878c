#include "SampleData.h"

#include <cstdio>
#include <exception>
#include <filesystem>

// Writes the sample data into the folder given as the only argument and lists where the
// lines lie.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s ZIELORDNER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        sample::writeSampleData(folder);
        for (const sample::StatedLine& stated : sample::statedLineColumns()) {
            std::printf("%s  %-14s  Spalte %6.1f\n", stated.fileName.c_str(), stated.line.c_str(),
                        stated.column);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
