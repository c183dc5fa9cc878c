#pragma once

#include <optional>
#include <string>

// Whether the file at `path` may be handed to the dynamic loader. The loader opens a named
// pipe and waits for a writer for ever, and maps a module cut short (a copy broken off, a full
// disk) and ends the process with SIGBUS when it touches the missing part. Returns the German
// reason why the file cannot be the window module, or nothing; a file that is no ELF object at
// all is left to the loader, which says so.
std::optional<std::string> UnusableModuleFile(const std::string& path);
