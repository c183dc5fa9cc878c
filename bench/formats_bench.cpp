// Reading a chosen FITS image against ReadSpectrum on a PIC file of the same pixels, timed in
// pairs. The images are written here, into a folder given as the first argument: the largest
// PIC (765 x 65535) and a FITS file of its pixels; and, for a 4096 x 4096 FITS file, whose
// width no PIC file can have, a PIC file of the same 16.8 million pixels in the same order,
// 765 columns wide. Both read from the page cache, into which they came the same way. The peak
// resident memory is reported, so that a reader holding a whole image would show.

#include "page_cache.h"
#include "paired_timing.h"
#include "pic_images.h"

#include "app/ChosenSpectra.h"
#include "app/SpectrumReader.h"
#include "formats/OpenImage.h"
#include "formats/PicImage.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fitsio.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string folder;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// Writes the first width x height pixels of the PIC file, in its order, as a 16-bit FITS
// image stored as camera files are (BITPIX 16, BZERO 32768), a block of rows at a time.
void writeFitsOfPixels(const std::string& picName, const std::string& fitsName, long width,
                       long height) {
    const formats::PicImage pic(picName);
    std::remove(fitsName.c_str());
    fitsfile* file = nullptr;
    int status = 0;
    long axes[] = {width, height};
    fits_create_diskfile(&file, fitsName.c_str(), &status);
    fits_create_img(file, USHORT_IMG, 2, axes, &status);
    const std::size_t blockPixels = std::size_t{1} << 20;
    std::vector<std::uint16_t> block;
    const std::uint64_t total = std::uint64_t(width) * height;
    for (std::uint64_t done = 0; done < total && status == 0;) {
        const std::uint64_t count = std::min<std::uint64_t>(blockPixels, total - done);
        // Whole PIC rows covering [done, done + count).
        const std::uint64_t firstRow = done / pic.width();
        const std::uint64_t lastRow = (done + count - 1) / pic.width();
        block.resize((lastRow - firstRow + 1) * pic.width());
        pic.readRect(firstRow, lastRow - firstRow + 1, 0, pic.width(), block.data());
        fits_write_img(file, TUSHORT, static_cast<LONGLONG>(done + 1), static_cast<LONGLONG>(count),
                       block.data() + (done - firstRow * pic.width()), &status);
        done += count;
    }
    fits_close_file(file, &status);
    if (status != 0) {
        fail("cannot write " + fitsName);
    }
}

double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void FitsAgainstPic(benchmark::State& state, const std::string& fitsName,
                    const std::string& picName, std::uint32_t binning) {
    ChosenSpectrum chosen{fitsName, {}};
    chosen.settings.binning = binning;
    Profile profile{};
    RunPaired(
        state,
        [&] {
            const SpectrumProfile read = ReadChosenSpectrum(chosen, formats::OpenImage);
            benchmark::DoNotOptimize(read);
        },
        [&] {
            ReadSpectrum(picName, profile);
            benchmark::DoNotOptimize(profile);
        });
    state.counters["peak_resident_mb"] = peakResidentMb();
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        fail("usage: spektrum_bench_formats [benchmark flags] FOLDER");
    }
    folder = argv[1];
    const std::string largestPic = folder + "/largest.pic";
    const std::string largestFits = folder + "/largest.fits";
    const std::string squarePic = folder + "/square.pic";
    const std::string squareFits = folder + "/square.fits";
    constexpr long kSquare = 4096;
    constexpr auto kSquareRows =
        static_cast<std::uint16_t>((kSquare * kSquare + kLargestWidth - 1) / kLargestWidth);
    writeBenchImage(largestPic, kLargestWidth, kLargestHeight, 1);
    writeFitsOfPixels(largestPic, largestFits, kLargestWidth, kLargestHeight);
    writeBenchImage(squarePic, kLargestWidth, kSquareRows, 2);
    writeFitsOfPixels(squarePic, squareFits, kSquare, kSquare);
    for (const std::string& name : {largestPic, largestFits, squarePic, squareFits}) {
        CacheAsReadFromDisk(name);
    }
    std::printf("peak resident memory after writing the images: %.1f MB\n", peakResidentMb());

    // The same pixels give the same profile, before anything is timed.
    Profile fromPic{};
    ReadSpectrum(largestPic, fromPic);
    if (ReadChosenSpectrum({largestFits, {}}, formats::OpenImage).profile != fromPic) {
        fail("the FITS file and the PIC file of the same pixels give different profiles");
    }

    benchmark::RegisterBenchmark("Formats/fits_765x65535", FitsAgainstPic, largestFits, largestPic,
                                 1u)
        ->UseManualTime()
        ->Iterations(8);
    // Six columns to a bin bring 4096 under 765.
    benchmark::RegisterBenchmark("Formats/fits_4096x4096", FitsAgainstPic, squareFits, squarePic,
                                 6u)
        ->UseManualTime()
        ->Iterations(8);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
