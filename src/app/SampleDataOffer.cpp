#include "SampleDataOffer.h"

#include "platform/ErrorDisplay.h"
#include "platform/Errors.h"
#include "platform/InstalledData.h"
#include "ui/SampleDataDialog.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

const char* const kSampleFileNames[3] = {"randlin1.pic", "randlin2.pic", "randlin.bmp"};

namespace fs = std::filesystem;

std::string ProposedSampleFolder() {
    const char* home = std::getenv("HOME");
    const fs::path base = home != nullptr && *home != '\0' ? fs::path(home) : fs::current_path();
    return (base / "Spektrum-Beispieldaten").string();
}

void CopySampleData(const std::string& sampleFolder, const std::string& target) {
    std::error_code error;
    fs::create_directories(target, error);
    if (error || !fs::is_directory(target)) {
        throw platform::InOutError("Der Ordner " + platform::quoted(target) +
                                   " kann nicht angelegt werden.");
    }
    for (const char* name : kSampleFileNames) {
        const fs::path destination = fs::path(target) / name;
        const bool existed = fs::exists(fs::symlink_status(destination, error));
        fs::copy_file(fs::path(sampleFolder) / name, destination, fs::copy_options::skip_existing,
                      error);
        if (error) {
            // Cut short by a full disk or a quota: a partial file would be kept as the user's
            // own at the next copy, so the one this copy made goes (a file that another start
            // made meanwhile is refused as existing and stays).
            if (!existed && error != std::errc::file_exists) {
                std::error_code ignored;
                fs::remove(destination, ignored);
            }
            throw platform::InOutError("Die Datei " + platform::quoted(destination.string()) +
                                       " kann nicht geschrieben werden.");
        }
    }
}

void OfferSampleData(QWidget* parent, const std::string& executablePath) {
    const std::string sampleFolder = platform::installedSampleFolder(executablePath);
    std::error_code error;
    const std::string workingFolder = fs::current_path(error).string();
    if (error || HoldsSpectra(workingFolder) || !HoldsSpectra(sampleFolder)) {
        return;
    }
    // Asked again after a failure, with the folder that failed, until the copy succeeds or the
    // user goes on without the sample data.
    std::string proposal = ProposedSampleFolder();
    while (const auto target = AskForSampleFolder(parent, workingFolder, proposal)) {
        try {
            CopySampleData(sampleFolder, *target);
            fs::current_path(*target, error);
            if (error) {
                throw platform::InOutError("In den Ordner " + platform::quoted(*target) +
                                           " kann nicht gewechselt werden.");
            }
            return;
        } catch (const platform::Error& failure) {
            platform::showError(failure.what());
        }
        proposal = *target;
    }
}
