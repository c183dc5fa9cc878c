/*
 * Makes and removes a temporary folder, and moves whole files to and from strings as unchanged
 * bytes.
 */
#include "TestFiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>

ScratchFolder::ScratchFolder() {
    // mkdtemp writes the generated name over the X's, so the pattern must be modifiable and holds
    // the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "spektrum-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch folder");
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // Owner rights come back first, since a folder left write-protected can refuse the removal of
    // its entries.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& fileName, const std::string& bytes) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + fileName);
    }
}

std::string readFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
