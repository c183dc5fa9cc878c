// Writes the benchmark images into the folder given as argument (see bench_data.h); the
// sample data and the background picture are copied in by bench/run.sh.

#include "pic_images.h"
#include "spectrum_images.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

int main(int argc, char** argv) {
    // An option names no folder: taken as one, "--help" got 380 MB of images.
    if (argc != 2 || argv[1][0] == '-') {
        const bool help = argc == 2 && std::string_view(argv[1]) == "--help";
        std::fprintf(help ? stdout : stderr, "usage: %s FOLDER\n", argv[0]);
        return help ? 0 : 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder / "largest");
        std::filesystem::create_directories(folder / "small");
        writeBenchImage((folder / "largest" / "randlin1.pic").string(), kLargestWidth,
                        kLargestHeight, 1);
        writeBenchImage((folder / "largest" / "randlin2.pic").string(), kLargestWidth,
                        kLargestHeight, 2);
        writeBenchImage((folder / "small" / "randlin1.pic").string(), 600, 400, 3);
        std::filesystem::create_directories(folder / "largest-spectra");
        writeSpectrumBenchImage((folder / "largest-spectra" / "randlin1.pic").string(),
                                kLargestWidth, kLargestHeight, -2.0, 4);
        writeSpectrumBenchImage((folder / "largest-spectra" / "randlin2.pic").string(),
                                kLargestWidth, kLargestHeight, 2.0, 5);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
