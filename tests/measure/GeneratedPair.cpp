/*
 * Writes a pair of sample images into a scratch folder, reads both back through ReadSpectrum and
 * returns them with the line columns the generator states for the same settings.
 */
#include "GeneratedPair.h"

#include "support/TestFiles.h"

#include "app/SpectrumReader.h"

namespace {

std::vector<std::int32_t> readProfile(const std::string& fileName) {
    Profile profile{};
    ReadSpectrum(fileName, profile);
    return {profile.begin(), profile.begin() + ImageWidth};
}

} // namespace

double GeneratedPair::statedColumn(int image, int index) const {
    return stated[static_cast<std::size_t>(image * 4 + index)].column;
}

GeneratedPair generatePair(const sample::PairSettings& settings) {
    const ScratchFolder folder;
    sample::writeSamplePair(folder.path(), settings);
    return {readProfile(folder.file("randlin1.pic")), readProfile(folder.file("randlin2.pic")),
            sample::statedLineColumns(settings)};
}
