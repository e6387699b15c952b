#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs mapedit-headless of this tree and of an older commit on the same random key streams and
# clicks, and compares what they save and show: d2.sna byte for byte, the exit code and the
# last screen. For changes that must leave the editor's behaviour as it was.
#
# Usage: bash scripts/compare-saves.sh BASE [STREAMS]
#   BASE     the commit to compare with (built in a temporary worktree)
#   STREAMS  random streams per snapshot (default 40)
# Snapshots: the demo snapshot, and every *.sna in MAPEDIT_SHARED_SNA (default ../shared/sna
# beside the tree) as it is and with a random map and characters written into its block.
# The streams use the original's keys, undo, redo and clicks on the small map, and leave out the
# bytes that newer features took (3, 8, 15, 22, B, V, X and their scan codes), which an older
# commit may not know.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

base=${1:?usage: compare-saves.sh BASE [STREAMS]}
streams=${2:-40}
shared=${MAPEDIT_SHARED_SNA:-$here/../shared/sna}

work=$(mktemp -d)
cleanup() {
  git -C "$here" worktree remove --force "$work/base" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

git -C "$here" worktree add --detach "$work/base" "$base" >/dev/null
for tree in "$here" "$work/base"; do
  dir=$tree/build
  [ "$tree" = "$work/base" ] && dir=$work/base-build
  cmake -S "$tree" -B "$dir" -G Ninja >/dev/null
  cmake --build "$dir" -j "${MAPEDIT_JOBS:-6}" --target mapedit-headless mapedit-demo-snapshot >/dev/null
done
new=$here/build/bin/mapedit-headless
old=$work/base-build/bin/mapedit-headless

mkdir "$work/snapshots"
"$here/build/bin/mapedit-demo-snapshot" "$work/snapshots/demo.sna"
for sna in "$shared"/*.sna; do
  [ -f "$sna" ] || continue
  cp "$sna" "$work/snapshots/"
  name=$(basename "$sna" .sna)
  python3 - "$sna" "$work/snapshots/$name-patterned.sna" <<'PY'
import random, sys
data = bytearray(open(sys.argv[1], 'rb').read())
rng = random.Random(sys.argv[1])
block = 23576
for k in range(3075, 9219):
    data[block + k] = rng.choice([rng.randrange(256), rng.randrange(16), 8, 12, 0x88, 0xC0])
for c in range(128):
    x, y = rng.randrange(16), 95 - rng.randrange(16)
    data[block + 3 + c], data[block + 131 + c] = x, y
    if rng.randrange(3):
        data[block + 3075 + y * 64 + x] = rng.choice([8, 12, 0x48, 0x8C])
    data[block + 1156 + c] = rng.randrange(1, 129)
open(sys.argv[2], 'wb').write(data)
PY
done

# An events file of one random stream.
make_stream() {  # seed file
  python3 - "$1" "$2" <<'PY'
import random, sys
rng = random.Random(int(sys.argv[1]))
# F8 and the scan codes of Alt+B, Alt+V and Backspace give new features' keys too.
NewScanCodes = {66, 48, 47, 14}
skip = {3, 8, 22, ord('B'), ord('b'), ord('V'), ord('v'), ord('X'), ord('x'), ord('Q'), ord('q'), 81, 113, 15}
lines = []
if rng.randrange(10):
    lines.append('text LE')
for _ in range(rng.randrange(30, 600)):
    kind = rng.randrange(100)
    if kind < 20:
        lines.append('text ' + rng.choice('TNWOGGDDDZtwogd'))
    elif kind < 40:
        lines.append('text ' + rng.choice('CUFYLJIEAR1234cufy'))
    elif kind < 65:
        lines.append('key ' + rng.choice(['up', 'down', 'left', 'right']))
    elif kind < 70:
        lines.append('key ' + rng.choice(['ctrl+z', 'ctrl+z', 'ctrl+y']))
    elif kind < 76:
        lines.append('click %s %d %d' % (rng.choice(['left', 'right']), rng.randrange(320), rng.randrange(480)))
    elif kind < 79:
        lines.append('text ' + rng.choice(['\x1bE', '\x1bSE', '\x1bZ\x1bE', '\x1bLE']))
    elif kind < 82:
        lines.append('key esc')
    else:
        byte = rng.randrange(256)
        if byte not in skip:
            lines.append('key 0 %d' % byte if rng.randrange(3) == 0 and byte not in NewScanCodes else 'key %d' % byte)
lines.append('key esc esc esc')
lines.append('text S')
open(sys.argv[2], 'w').write('\n'.join(lines) + '\n')
PY
}

runs=0
differ=0
for snapshot in "$work"/snapshots/*.sna; do
  for seed in $(seq "$streams"); do
    make_stream "$seed$(cksum <"$snapshot" | cut -c1-6)" "$work/events"
    for side in new old; do
      rm -rf "$work/$side" && mkdir "$work/$side" && cp "$snapshot" "$work/$side/d1.sna"
      program=$new
      [ $side = old ] && program=$old
      (cd "$work/$side" && "$program" --events "$work/events" --screenshot screen.png \
        >/dev/null 2>"$work/$side/errors"; echo $? >"$work/$side/code")
    done
    runs=$((runs + 1))
    for file in code errors screen.png d2.sna; do
      [ -e "$work/new/$file" ] || [ -e "$work/old/$file" ] || continue
      if ! cmp -s "$work/new/$file" "$work/old/$file"; then
        differ=$((differ + 1))
        cp "$work/events" "$here/build/compare-saves-failure.events"
        echo "DIFFERS: $(basename "$snapshot"), stream $seed: $file"
        break
      fi
    done
  done
done
echo "$runs runs, $differ differ"
[ $differ -eq 0 ]
