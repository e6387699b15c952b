# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the README's two commands: install what is missing, then build.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

# Installs the given Debian packages that are not installed yet.
install_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The window talks to Xlib and to the desktop portal over D-Bus; scdoc makes the man pages;
# dpkg-dev and file let cpack work out the package's dependencies. pugixml, nlohmann-json and
# zlib read the map files of mapedit-import; zlib and libbz2 also pack and unpack snapshots.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libdbus-1-dev libpng-dev
  libspectrum-dev libgtest-dev libbenchmark-dev libpugixml-dev nlohmann-json3-dev zlib1g-dev
  libbz2-dev scdoc dpkg-dev file)
# The Python module: pybind11 and Python's headers.
BUILD_PACKAGES+=(pybind11-dev python3-dev)
# The archives of the libraries only libspectrum uses, which the programs carry.
BUILD_PACKAGES+=(libglib2.0-dev libgcrypt20-dev)
# The web page: emscripten for the build, a browser and Node for its tests (and npm, which
# some builds of Node bring along and Debian packages apart).
WEB_BUILD_PACKAGES=(emscripten cmake ninja-build python3)
WEB_TEST_PACKAGES=(chromium nodejs)

# build DIR [cmake options...]
build() {
  local dir="$1"
  shift
  cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
