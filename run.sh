#!/usr/bin/env bash
# Sets up, builds and starts the program on the bundled sample data.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
mkdir -p build/sample
cd build/sample
exec ../spektrum
