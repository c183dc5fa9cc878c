#pragma once

#include <filesystem>
#include <string>

// A fresh, empty folder for one test's files, removed with everything in it when the object
// goes.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

void writeFile(const std::string& fileName, const std::string& bytes);
std::string readFile(const std::string& fileName);
