#!/usr/bin/env bash
# Takes the README's screenshots of the built program on the sample data, under a private Xvfb.
# Run by hand after a build: tests/e2e/take-screenshots.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
PYTHONDONTWRITEBYTECODE=1 python3 "$root/tests/e2e/screenshots.py" \
  "$build/spektrum" "$build/sample" "$root/docs/screenshots"
