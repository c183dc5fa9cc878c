#!/usr/bin/env bash
# Builds the Debian package with the distribution's hardening flags and checks it with lintian.
#
#   scripts/build-package.sh [BUILD_FOLDER]
#
# The build goes to BUILD_FOLDER (default: build-package); the .deb is left there and its name
# printed last. Fails when lintian reports an error or a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
jobs=${SPEKTRUM_JOBS:-$(nproc)}

scripts/install-deps.sh package

# dpkg-buildflags gives what Debian's own builds use: -O2, -fstack-protector-strong,
# -D_FORTIFY_SOURCE=2 (in CPPFLAGS, which CMake does not read by itself), -z relro and, with
# hardening=+all, -z now and PIE.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DSPEKTRUM_BUILD_TESTS=OFF -DSPEKTRUM_WARNINGS_AS_ERRORS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
rm -f "$build"/spektrum_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/spektrum_*.deb)

# Info tags are allowed; errors and warnings are not (the README lists the info tags).
status=0
report=$(lintian --display-info --fail-on error,warning "$deb" 2>/dev/null) || status=$?
[ -n "$report" ] && echo "$report"
if [ "$status" -ne 0 ]; then
  echo "lintian reports errors or warnings for $deb (or could not check it: status $status)" >&2
  exit 1
fi
echo "$deb"
