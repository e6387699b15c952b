#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mapedit-patch applying a patch of every cell, and mapedit-merge of two edits that between them
# change every cell, beside a plain mapedit-headless load and save of the same snapshot, in one
# hyperfine run: each ratio of medians is what the change costs against the editor's own round
# trip.
#
# Usage: taskset -c 9 bash bench/patch.sh [BUILD_DIR]
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}" hyperfine python3
build_dir=$(realpath "${1:-$here/build}")
[ -x "$build_dir/bin/mapedit-merge" ] || build "$build_dir"
bin=$build_dir/bin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin/mapedit-demo-snapshot" d1.sna
printf 'LSQ' >save.keys
# Every cell gets the mist mark flipped, and every one that is no stronghold and not the fixed
# place another open land; even columns in ours.sna, odd ones in theirs.sna, both in all.sna.
python3 - <<'PY'
data = open("d1.sna", "rb").read()
start = 27 + 0x9BFD - 0x4000 + 3075
def edited(columns):
    b = bytearray(data)
    for y in range(96):
        for x in columns:
            i = start + y * 64 + x
            v = b[i] ^ 0x40
            if v & 0x0F not in (8, 12) and (x, y) != (5, 91):
                v = (v & 0xF0) | ((v & 0x0F) + 1) % 4
            b[i] = v
    return b
open("ours.sna", "wb").write(edited(range(0, 64, 2)))
open("theirs.sna", "wb").write(edited(range(1, 64, 2)))
open("all.sna", "wb").write(edited(range(64)))
PY
"$bin/mapedit-patch" make d1.sna all.sna all.patch >/dev/null
cp ours.sna merged.sna
"$bin/mapedit-merge" d1.sna merged.sna theirs.sna map.sna
"$bin/mapedit-diff" all.sna merged.sna >/dev/null || { echo "the merge is not the whole edit"; exit 1; }
# Each run writes a new file (see screenshot.sh); the merge writes over ours, set afresh.
hyperfine -N --warmup 20 --runs "${MAPEDIT_BENCH_RUNS:-300}" \
  --prepare "sh -c 'rm -f d2.sna out.sna; cp ours.sna merged.sna'" \
  --export-json times.json \
  "$bin/mapedit-headless --keys save.keys d1.sna d2.sna" \
  "$bin/mapedit-patch apply all.patch d1.sna out.sna" \
  "$bin/mapedit-merge d1.sna merged.sna theirs.sna map.sna" >/dev/null
python3 -c 'import json, statistics
r = json.load(open("times.json"))["results"]
m = [statistics.median(x["times"]) for x in r]
print("apply a patch of every cell / headless load and save: %.2f ms / %.2f ms = %.2f"
      % (m[1] * 1e3, m[0] * 1e3, m[1] / m[0]))
print("merge of two edits of every cell / headless load and save: %.2f ms / %.2f ms = %.2f"
      % (m[2] * 1e3, m[0] * 1e3, m[2] / m[0]))'
