// Feeds arbitrary bytes to the spectrum reader as a PIC file and checks what it promises: a
// read either succeeds with a profile that fits its image, or raises the program's error and
// leaves the profile and the image variables of the last good read.

#include "MemoryFile.h"

#include "app/SpectrumReader.h"
#include "kernel/DrawingState.h"
#include "platform/Errors.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct ImageVariables {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;

    static ImageVariables now() { return {ImageWidth, ImageHeight, ProfileMin, ProfileMax}; }
    bool operator==(const ImageVariables&) const = default;
};

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkSuccessfulRead(const Profile& profile) {
    require(ImageWidth <= MaxColumns);
    for (std::size_t column = 0; column < profile.size(); ++column) {
        const std::int32_t mean = profile[column];
        if (column >= ImageWidth) {
            require(mean == 0);
            continue;
        }
        require(mean >= 0 && mean <= 0xFFFF);
        require(mean >= ProfileMin && mean <= ProfileMax);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    file.assign(data, size);

    const Profile before = Profile1;
    const ImageVariables variablesBefore = ImageVariables::now();
    try {
        ReadSpectrum(file.name(), Profile1);
    } catch (const platform::Error&) {
        require(Profile1 == before);
        require(ImageVariables::now() == variablesBefore);
        return 0;
    }
    require(DrawingState.StatusLeft.empty());
    checkSuccessfulRead(Profile1);
    return 0;
}
