/*
 * Returns argv[1] as it stands, so Google Benchmark must have removed its flags first.
 */
#include "bench_data.h"

#include <cstdio>
#include <cstdlib>

std::string BenchDataFolder(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [benchmark flags] DATA_FOLDER\n", argv[0]);
        std::exit(2);
    }
    return argv[1];
}
