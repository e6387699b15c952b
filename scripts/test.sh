#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds mapedit and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Every source file carries the licence's SPDX line.
bash "$here/scripts/check-spdx.sh"

# lintian, desktop-file-utils, appstream and man-db check the Debian packages that package_test
# makes, debhelper builds them from packaging/debian as Debian would; gdb reads their debug
# symbols, and shared-mime-info, xdg-utils and the mimetype command that xdg-mime asks see their
# file types as a desktop does. tiled brings tmxrasterizer, which tiled_test draws exported maps
# with; Fuse and its free ROM run the play-test end to end.
install_packages "${BUILD_PACKAGES[@]}" xvfb xauth xdotool x11-utils imagemagick fuse-emulator-utils python3 \
  lintian desktop-file-utils appstream debhelper dh-python man-db gdb shared-mime-info xdg-utils libfile-mimeinfo-perl \
  tiled fuse-emulator-sdl opense-basic
# The tools' JSON is checked against docs/schema with python3-jsonschema; git runs the merge
# driver and the diff's text form in a repository of the test's own.
install_packages python3-jsonschema git
# Everything a distribution's build leaves out is tested here: the benchmarks, the package test
# (which installs the packages when run as root) and the build's own hardening flags. The real
# snapshots beside the tree are read where they are.
export MAPEDIT_SHARED_SNA="$here/../shared/sna"
build "$here/build" -DMAPEDIT_BENCH=ON -DMAPEDIT_PACKAGE_TEST=ON -DMAPEDIT_HARDENING=ON
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer, and with
# the standard library's bounds checks of [] on arrays and vectors, which see an index that
# strays inside one object. Every report aborts the program that made it, so its test fails
# and so does this script. Leak reports that system libraries make in the window tests, and
# libspectrum's reader on damaged snapshots, are suppressed by tests/lsan.supp; the slow unwinder
# takes a leak's stack through libspectrum, which has no frame pointers, to the function named.
export ASAN_OPTIONS="abort_on_error=1:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="abort_on_error=1:halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
build "$here/build-asan" -DMAPEDIT_SANITIZE=ON -DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS
ctest --test-dir "$here/build-asan" --output-on-failure -j "$jobs"

# The web page, built with emscripten and tested in headless Chromium against the native
# programs built above.
install_packages "${WEB_TEST_PACKAGES[@]}"
command -v npm >/dev/null || install_packages npm
bash "$here/scripts/build-web.sh"
(cd "$here/tests/web" && npm ci --no-audit --no-fund --silent)
node --test --test-timeout=300000 "$here/tests/web/"
