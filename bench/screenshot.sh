#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mapedit-headless on empty keys with --screenshot beside the same run without, in one
# hyperfine run: the ratio of their medians is what writing the PNG costs.
#
# Usage: taskset -c 13 bash bench/screenshot.sh [BUILD_DIR]
# Each run writes a new file: on ext4 overwriting one makes the file system start writing it
# out at once (its guard for files replaced by truncation), which costs more than the PNG.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}" hyperfine python3
build_dir=$(realpath "${1:-$here/build}")
[ -x "$build_dir/bin/mapedit-headless" ] || build "$build_dir"
headless=$build_dir/bin/mapedit-headless

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
: >empty.keys
hyperfine -N --warmup 20 --runs "${MAPEDIT_BENCH_RUNS:-300}" --prepare "rm -f shot.png" \
  --export-json times.json "$headless --keys empty.keys --screenshot shot.png" \
  "$headless --keys empty.keys"
python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"]
print("with --screenshot / without: %.2f ms / %.2f ms = %.2f"
      % (r[0]["median"] * 1e3, r[1]["median"] * 1e3, r[0]["median"] / r[1]["median"]))' times.json
