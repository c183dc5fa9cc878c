#!/usr/bin/env bash
# Installs the Debian packages that one caller needs, when they are missing.
#
#   scripts/install-deps.sh CALLER
#
# CALLER: run (./run.sh: build and start the program), test (./test.sh: the unit, widget,
# end-to-end and install tests), bench (bench/run.sh), fuzz (fuzz/run.sh) or package
# (scripts/build-package.sh: the .deb and lintian).
set -euo pipefail

# Building the program and its sample data, and what it needs to look as it does and to read
# FITS (CFITSIO) and TIFF (Qt's image-format plugins) files.
run=(
  cmake g++ make
  qt6-base-dev
  qt6-translations-l10n
  pkg-config libcfitsio-dev libfontconfig-dev
  qt6-image-formats-plugins
  fontconfig fonts-liberation2 fonts-urw-base35 fonts-dejavu-core
)
# The program on its own invisible X server, driven from outside (tests/e2e, bench).
x_session=(xvfb openbox xdotool x11-utils x11-xkb-utils xkb-data imagemagick python3 python3-xlib)
# Building the .deb and checking it (the install test does it too).
package=(dpkg-dev lintian appstream)

case "${1:-}" in
  run) packages=("${run[@]}") ;;
  # locales: a German locale for the test of numbers under a decimal-comma language.
  test) packages=("${run[@]}" libgtest-dev locales "${x_session[@]}" "${package[@]}") ;;
  bench) packages=("${run[@]}" libbenchmark-dev "${x_session[@]}" python3-numpy) ;;
  fuzz) packages=("${run[@]}" clang libclang-rt-dev) ;;
  package) packages=("${run[@]}" "${package[@]}") ;;
  *)
    echo "usage: $0 run|test|bench|fuzz|package" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  # A fresh Debian installed with a root password has no sudo.
  if ! command -v sudo >/dev/null; then
    echo "Installing needs root, and sudo is not installed: run as root" \
      "apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
