// Feeds arbitrary bytes as a spectrum picture to the readers of the open dialog and of
// `spektrum OST WEST` (FITS by its first card, otherwise PNG, TIFF or whatever Qt's plugins
// read), and reads a corner of what they accept. A refusal must be the readers' own error.
//
// fuzz/run.sh runs the target under a memory limit of the pictures' bound, so a picture the
// readers' size checks let through past it is a finding.

#include "MemoryFile.h"
#include "OffscreenGui.h"

#include "formats/ImageError.h"
#include "formats/OpenImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startOffscreenGui();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    file.assign(data, size);
    try {
        const auto image = formats::OpenImage(file.name());
        // A corner only: a FITS header may declare more pixels than any run could read.
        const std::uint64_t rows = std::min<std::uint64_t>(image->height(), 4);
        const std::uint64_t columns = std::min<std::uint64_t>(image->width(), 64);
        std::vector<std::uint16_t> samples(rows * columns);
        image->readRect(0, rows, 0, columns, samples.data());
    } catch (const formats::ImageError&) {
        // The readers' refusal, in German, is what a damaged file must give.
    }
    return 0;
}
