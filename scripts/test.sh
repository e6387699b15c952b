#!/usr/bin/env bash
# Builds mapedit and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" xvfb xauth xdotool imagemagick fuse-emulator-utils python3
build "$here/build"
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"
