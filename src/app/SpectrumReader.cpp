#include "SpectrumReader.h"

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"

#include <algorithm>

Profile Profile1{};
Profile Profile2{};
std::uint16_t ImageWidth = 0;
std::uint16_t ImageHeight = 0;
std::int32_t ProfileMin = 0;
std::int32_t ProfileMax = 0;

namespace {

// A thread count of 0 leaves the choice to the image's size.
void readSpectrum(const std::string& name, Profile& profile, unsigned threadCount) {
    if (!FileAvailable(name)) {
        DrawingState.StatusLeft = " Bild " + name + " nicht gefunden !";
        return;
    }
    // Stored only once the whole image is summed, so that a file refused or ending early
    // leaves the profile and the image variables of the last good read.
    StoreProfile(ReadPicSpectrum(name, threadCount), profile);
}

} // namespace

void ReadSpectrum(const std::string& name, Profile& profile) {
    readSpectrum(name, profile, 0);
}

void ReadSpectrum(const std::string& name, Profile& profile, unsigned threadCount) {
    readSpectrum(name, profile, std::max(threadCount, 1u));
}

void StoreProfile(const SpectrumProfile& read, Profile& profile) {
    profile = read.profile;
    ImageWidth = read.width;
    ImageHeight = read.height;
    ProfileMin = read.minimum;
    ProfileMax = read.maximum;
}
