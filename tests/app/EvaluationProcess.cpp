/*
 * Helpers for tests that run the program as a separate process and look at what it prints.
 * runSpektrum starts it in a prepared environment and returns its exit code and both output
 * streams; csvRecords cuts such output into lines and csvFields cuts a line into values.
 * mirrorPicFile stands apart from these: it rewrites an image file on disk, so it has to be called
 * before the run that reads the file.
 */
#include "EvaluationProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

std::filesystem::path spektrumExecutable() {
    return SPEKTRUM_EXECUTABLE;
}

ProcessResult runSpektrum(const std::vector<std::string>& arguments,
                          const std::filesystem::path& workingFolder,
                          const std::filesystem::path& executable,
                          const EnvironmentVariables& variables) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"}) {
        environment.remove(QString::fromLatin1(display));
    }
    // Set after the removal, so a test can give the program a display variable of its own. An
    // inherited variable of the same name is replaced.
    for (const auto& [name, value] : variables) {
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    QStringList processArguments;
    for (const std::string& argument : arguments) {
        processArguments << QString::fromStdString(argument);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(workingFolder.string()));
    // The arguments go over as a list with no shell between, so a name with spaces stays one
    // argument.
    process.start(QString::fromStdString(executable.string()), processArguments);
    constexpr int kTimeoutMs = 60000;
    // A program that cannot be started, runs longer than a minute or crashes ends in the
    // exception. A nonzero exit code does not: it is returned for the test to judge.
    if (!process.waitForFinished(kTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        throw std::runtime_error("spektrum did not end normally: " +
                                 process.errorString().toStdString());
    }
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

std::vector<std::string> csvFields(const std::string& record) {
    std::vector<std::string> fields;
    std::istringstream in(record);
    std::string field;
    while (std::getline(in, field, ',')) {
        fields.push_back(field);
    }
    // getline reports no empty field after a last comma, so it is added here: "a,b," gives "a",
    // "b" and "". An empty record gives no fields at all. Quotes have no special meaning.
    if (!record.empty() && record.back() == ',') {
        fields.emplace_back();
    }
    return fields;
}

std::vector<std::string> csvRecords(const std::string& text) {
    std::vector<std::string> records;
    std::istringstream in(text);
    std::string record;
    // A line break at the end of the text adds no record, but an empty line in between counts as
    // one.
    while (std::getline(in, record)) {
        records.push_back(record);
    }
    return records;
}

namespace {

// Reads a 16-bit number stored low byte first: 0x2C, 0x01 gives 0x012C, which is 300. The casts
// keep bytes from 0x80 up from being extended as negative numbers.
std::uint16_t wordAt(const std::string& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

} // namespace

void mirrorPicFile(const std::filesystem::path& fileName) {
    std::string bytes;
    {
        std::ifstream in(fileName, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Rounds an odd offset down to the even one below: 4101 / 2 * 2 is 4100.
    const std::size_t dataStart = wordAt(bytes, 2) / 2 * 2;
    const std::size_t width = wordAt(bytes, 68);
    const std::size_t height = wordAt(bytes, 70);
    if (bytes.size() < dataStart + 2 * width * height) {
        throw std::runtime_error("not a whole PIC file: " + fileName.string());
    }
    for (std::size_t row = 0; row < height; ++row) {
        char* first = bytes.data() + dataStart + 2 * width * row;
        // Swaps pixels from both ends towards the middle; with a width of 5 these are 0 and 4,
        // then 1 and 3, while 2 stays. Both bytes of a pixel move together, so their order is
        // kept.
        for (std::size_t left = 0, right = width - 1; left < right; ++left, --right) {
            std::swap_ranges(first + 2 * left, first + 2 * left + 2, first + 2 * right);
        }
    }
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    // Everything outside the pixel rows goes back unchanged, and the file keeps its size.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + fileName.string());
    }
}
