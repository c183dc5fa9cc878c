#include "WindowModule.h"

#include "CommandLine.h"
#include "CommandLineEvaluation.h"
#include "Version.h"
#include "WindowModuleFile.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

bool NeedsWindowModule(const CommandLine& commandLine) {
    switch (commandLine.request) {
    case CommandLine::Request::RunWindow:
        return true;
    case CommandLine::Request::Evaluate:
        return NeedsEveryImageReader(commandLine.spectra);
    case CommandLine::Request::ShowHelp:
    case CommandLine::Request::ShowVersion:
    case CommandLine::Request::Fault:
        break;
    }
    return false;
}

std::string WindowModulePath(const std::string& executablePath) {
    const std::filesystem::path executable(executablePath);
    // Without its own place (no /proc, where the path comes from) a folder would be taken
    // from the working folder.
    if (!executable.is_absolute()) {
        return {};
    }
    const std::filesystem::path folder = executable.parent_path();
    const std::filesystem::path beside = folder / kWindowModuleFile;
    std::error_code error;
    if (std::filesystem::exists(beside, error)) {
        return beside.string();
    }
    return (folder.parent_path() / SPEKTRUM_MODULE_DIR / kWindowModuleFile).string();
}

// Its messages are written with the C library: <iostream> alone would set up the standard
// streams and the C++ library's locale at the start of every call of the executable.
int RunWindowModule(int argc, char** argv, const std::string& executablePath) {
    const std::string path = WindowModulePath(executablePath);
    if (path.empty()) {
        std::fputs("spektrum: Der Programmteil f\u00FCr das Fenster ist nicht zu finden: der Ort "
                   "dieses Programms ist unbekannt.\n",
                   stderr);
        return 1;
    }
    if (const std::optional<std::string> unusable = UnusableModuleFile(path)) {
        std::fputs(("spektrum: " + *unusable + '\n').c_str(), stderr);
        return 1;
    }
    // Never closed: Qt's objects and end steps live until the process ends. Bound as each
    // library asks, as at the start of a program linked with them: RTLD_NOW would bind every
    // call of every library loaded with it at once (below 1 ms more; a module linked with
    // -z now, as the package's is, is bound at once either way).
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr,
                     "spektrum: Der Programmteil f\u00FCr das Fenster l\u00E4sst sich nicht laden "
                     "(%s).\n",
                     ::dlerror());
        return 1;
    }
    const auto entry = reinterpret_cast<WindowModuleEntry>(::dlsym(module, kWindowModuleEntry));
    const auto* version = static_cast<const char*>(::dlsym(module, kWindowModuleVersion));
    if (entry == nullptr || version == nullptr || std::strcmp(version, SPEKTRUM_VERSION) != 0) {
        std::string message = "spektrum: Der Programmteil f\u00FCr das Fenster \u201E" + path +
                              "\u201C passt nicht zu diesem Programm";
        if (version != nullptr) {
            message += std::string(" (Version ") + version + " statt " + SPEKTRUM_VERSION + ")";
        }
        std::fputs((message + ".\n").c_str(), stderr);
        return 1;
    }
    return entry(argc, argv, executablePath.c_str());
}
