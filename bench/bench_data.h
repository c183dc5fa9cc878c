#pragma once

#include <string>

// The folder of benchmark images that bench/run.sh prepares (see make_bench_images.cpp),
// given as the benchmark program's first argument after Google Benchmark's own flags:
//   largest/  randlin1.pic, randlin2.pic (765 x 65535) and randlin.bmp
//   largest-spectra/  randlin1.pic, randlin2.pic (765 x 65535) of the sample spectrum at
//             -2 and +2 km/s, for the automatic evaluation
//   small/    randlin1.pic (600 x 400)
//   sample/   the sample data that the build writes
// Exits with a message when the argument is missing.
std::string BenchDataFolder(int argc, char** argv);
