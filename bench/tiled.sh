#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mapedit-export and mapedit-import of the whole map beside a plain mapedit-headless load and
# save of the same snapshot, in one hyperfine run: each ratio of medians is what the exchange
# costs against the editor's own round trip.
#
# Usage: taskset -c 13 bash bench/tiled.sh [BUILD_DIR]
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}" hyperfine python3
build_dir=$(realpath "${1:-$here/build}")
[ -x "$build_dir/bin/mapedit-import" ] || build "$build_dir"
bin=$build_dir/bin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin/mapedit-demo-snapshot" d1.sna
printf 'LSQ' >save.keys
"$bin/mapedit-export" d1.sna same.tmx
# More than half the map changed: every plain Forest becomes Hills, every plain Plains cell
# gets mist (3,366 cells).
"$bin/mapedit-export" d1.sna map.csv
python3 -c 'import sys
rows = [[int(v) for v in l.split(",")] for l in open("map.csv").read().splitlines()]
rows = [[3 if v == 2 else 0x40 if v == 0 else v for v in r] for r in rows]
open("changed.csv", "w").write("".join(",".join(map(str, r)) + "\n" for r in rows))'
# Each run writes new files (see screenshot.sh).
hyperfine -N --warmup 20 --runs "${MAPEDIT_BENCH_RUNS:-300}" \
  --prepare "rm -f d2.sna out.tmx out-tiles.tsx out-tiles.png out.csv out.json out.sna" \
  --export-json times.json \
  "$bin/mapedit-headless --keys save.keys d1.sna d2.sna" \
  "$bin/mapedit-export d1.sna out.tmx" \
  "$bin/mapedit-export d1.sna out.csv" \
  "$bin/mapedit-export d1.sna out.json" \
  "$bin/mapedit-import d1.sna same.tmx out.sna" \
  "$bin/mapedit-import d1.sna changed.csv out.sna"
python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"]
base = r[0]["median"]
names = ["export .tmx", "export .csv", "export .json", "import of an unchanged .tmx",
         "import of a .csv with 3,366 cells changed"]
print("headless load and save: %.2f ms" % (base * 1e3))
for name, result in zip(names, r[1:]):
    print("%s / headless load and save: %.2f ms / %.2f ms = %.2f"
          % (name, result["median"] * 1e3, base * 1e3, result["median"] / base))' times.json
