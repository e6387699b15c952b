#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds mapedit as a web page: build-web/site/ (a static site to serve) and build-web/mapedit.html
# (one file with everything inside, which also works opened straight from disk).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${WEB_BUILD_PACKAGES[@]}"
# emscripten's optimiser needs Debian's acorn, kept with Debian's other shared Node modules. Its
# library cache comes built with the package (and frozen), so the build needs no network and no
# writable cache folder.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
libraries="$here/build-web/libraries"
bash "$here/scripts/build-web-libraries.sh" "$libraries"
# pkg-config and CMake look for the libraries there, and never at the machine's own.
PKG_CONFIG_LIBDIR="$libraries/lib/pkgconfig" emcmake cmake -S "$here" -B "$here/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMAPEDIT_LIBSPECTRUM=ON -DCMAKE_FIND_ROOT_PATH="$libraries" >/dev/null
cmake --build "$here/build-web" -j "$jobs"
echo "The site: $here/build-web/site/  The single file: $here/build-web/mapedit.html"
