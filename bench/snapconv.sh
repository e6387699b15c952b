#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A mapedit-headless load and save ("L", "S", "Q") of the demo snapshot as .sna, .z80 and .szx
# beside Debian's snapconv converting the same file to the same format: what the editor's round
# trip costs against a plain read and write through libspectrum. The commands take turns: each
# round runs every one of them, and the medians are over all rounds.
#
# Usage: taskset -c 14 bash bench/snapconv.sh [BUILD_DIR]
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}" hyperfine fuse-emulator-utils python3
build_dir=$(realpath "${1:-$here/build}")
[ -x "$build_dir/bin/mapedit-headless" ] || build "$build_dir"
bin=$build_dir/bin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin/mapedit-demo-snapshot" d1.sna
snapconv d1.sna d1.z80 2>/dev/null
snapconv d1.sna d1.szx 2>/dev/null
printf 'LSQ' >save.keys
commands=()
for f in sna z80 szx; do
  commands+=("$bin/mapedit-headless --keys save.keys d1.$f d2.$f" "snapconv d1.$f d2.$f")
done
rounds=${MAPEDIT_BENCH_ROUNDS:-10}
for round in $(seq "$rounds"); do
  # Each run writes a new file (see screenshot.sh).
  hyperfine -N --warmup 5 --runs "${MAPEDIT_BENCH_RUNS:-30}" --prepare "rm -f d2.sna d2.z80 d2.szx" \
    --export-json "round$round.json" "${commands[@]}" >/dev/null
done
python3 -c 'import json, statistics, sys
rounds = [json.load(open(p))["results"] for p in sys.argv[1:]]
times = [sorted(t for r in rounds for t in r[i]["times"]) for i in range(len(rounds[0]))]
for k, name in enumerate(["sna", "z80", "szx"]):
    editor, snapconv = statistics.median(times[2 * k]), statistics.median(times[2 * k + 1])
    print(".%s: headless load and save / snapconv: %.2f ms / %.2f ms = %.2f"
          % (name, editor * 1e3, snapconv * 1e3, editor / snapconv))' round*.json
