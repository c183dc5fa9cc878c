#include "WindowModuleFile.h"

#include "platform/Errors.h"
#include "platform/OpenedFile.h"
#include "platform/RegularFile.h"

#include <elf.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Whether every segment the loader maps lies inside the file's `size` bytes.
bool segmentsInside(const platform::OpenedFile& file, std::uint64_t size) {
    Elf64_Ehdr header;
    if (!platform::readFullyAt(file.descriptor(), &header, sizeof header, 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr)) {
        return true;
    }
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    const std::uint64_t tableBytes = segments.size() * sizeof(Elf64_Phdr);
    if (header.e_phoff > size || tableBytes > size - header.e_phoff ||
        !platform::readFullyAt(file.descriptor(), segments.data(), tableBytes, header.e_phoff)) {
        return false;
    }
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type == PT_LOAD &&
            (segment.p_offset > size || segment.p_filesz > size - segment.p_offset)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> UnusableModuleFile(const std::string& path) {
    // Not waiting for a writer: a pipe opened this way is seen for what it is at once.
    const platform::OpenedFile file(platform::openWithoutWaiting(path));
    if (!file.isOpen()) {
        return std::nullopt; // the loader's own open fails the same way and says why
    }
    struct stat status {};
    if (::fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return "Der Programmteil f\u00FCr das Fenster " + platform::quoted(path) +
               " ist keine gew\u00F6hnliche Datei.";
    }
    if (!segmentsInside(file, static_cast<std::uint64_t>(status.st_size))) {
        return "Der Programmteil f\u00FCr das Fenster " + platform::quoted(path) +
               " ist unvollst\u00E4ndig.";
    }
    return std::nullopt;
}
