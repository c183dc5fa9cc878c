#include "WindowModule.h"

#include "CommandLine.h"
#include "CommandLineEvaluation.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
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
    const std::filesystem::path folder = std::filesystem::path(executablePath).parent_path();
    const std::filesystem::path beside = folder / kWindowModuleFile;
    std::error_code error;
    if (std::filesystem::exists(beside, error)) {
        return beside.string();
    }
    return (folder.parent_path() / SPEKTRUM_MODULE_DIR / kWindowModuleFile).string();
}

int RunWindowModule(int argc, char** argv, const std::string& executablePath) {
    const std::string path = WindowModulePath(executablePath);
    // Never closed: Qt's objects and end steps live until the process ends. Bound as each
    // library asks, as at the start of a program linked with them: RTLD_NOW would bind every
    // call of every library loaded with it at once (5000 relocations more, a few ms).
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
        std::cerr << "spektrum: Der Programmteil f\u00FCr das Fenster l\u00E4sst sich nicht laden ("
                  << ::dlerror() << ").\n";
        return 1;
    }
    const auto entry = reinterpret_cast<WindowModuleEntry>(::dlsym(module, kWindowModuleEntry));
    if (entry == nullptr) {
        std::cerr << "spektrum: Der Programmteil f\u00FCr das Fenster \u201E" << path
                  << "\u201C passt nicht zu diesem Programm.\n";
        return 1;
    }
    return entry(argc, argv, executablePath.c_str());
}
