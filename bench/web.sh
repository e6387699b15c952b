#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The page's speed in headless Chromium, each figure beside its yardstick in the same run: the
# first drawn frame against an empty canvas's, and an arrow key against the native
# BM_ArrowKeyFrame (bench/web_page.mjs). Builds what is missing: the native programs in
# BUILD_DIR (build), the page in build-web.
#
# Usage: taskset -c 12,13,14 bash bench/web.sh [BUILD_DIR]
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
command -v npm >/dev/null || install_packages npm
build_dir=$(realpath "${1:-$here/build}")
[ -x "$build_dir/bench/mapedit-bench" ] || build "$build_dir"
[ -f "$here/build-web/site/mapedit.wasm" ] || bash "$here/scripts/build-web.sh"
[ -d "$here/tests/web/node_modules" ] || (cd "$here/tests/web" && npm ci --no-audit --no-fund --silent)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build_dir/bin/mapedit-demo-snapshot" "$work/demo.sna"
for wasm in "$here"/build-web/site/*.wasm; do
  echo "$(basename "$wasm"): $(stat -c %s "$wasm") bytes, $(gzip -9c "$wasm" | wc -c) gzipped"
done
node "$here/bench/web_page.mjs" "$build_dir/bench/mapedit-bench" "$work/demo.sna"
