#!/usr/bin/env bash
# Sets up, builds the program and its sample data, and starts it on them.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSPEKTRUM_BUILD_TESTS=OFF
cmake --build build -j "$(nproc)" --target spektrum spektrum_sample
cd build/sample
exec ../spektrum
