#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The program run as a process for its command-line evaluation, as a script runs it: with no
// display at all (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM in its environment).
struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The program as built, with its window module beside it.
std::filesystem::path spektrumExecutable();

// Variables set in the program's environment, name and value.
using EnvironmentVariables = std::vector<std::pair<std::string, std::string>>;

// Runs `spektrum ARGUMENTS` in `workingFolder` and waits for its end; `executable` may be a
// copy of the program elsewhere.
ProcessResult runSpektrum(const std::vector<std::string>& arguments,
                          const std::filesystem::path& workingFolder,
                          const std::filesystem::path& executable = spektrumExecutable(),
                          const EnvironmentVariables& variables = {});

// One CSV record split at its commas.
std::vector<std::string> csvFields(const std::string& record);
// The records of a CSV text, one per line.
std::vector<std::string> csvRecords(const std::string& text);

// Turns a PIC file around in place, every row read from right to left: the spectrum then runs
// from red to blue.
void mirrorPicFile(const std::filesystem::path& fileName);
