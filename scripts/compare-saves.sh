#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs mapedit-headless of this tree and of an older commit on the same random key streams and
# clicks, and compares what they leave: every file they write byte for byte (the saved snapshot),
# the exit code, the error lines and the last screen. For changes that must leave the editor's
# behaviour as it was.
#
# Usage: bash scripts/compare-saves.sh BASE [STREAMS]
#   BASE     the commit to compare with (built in a temporary worktree)
#   STREAMS  random streams per snapshot (default 40)
# Snapshots: the demo snapshot, and every *.sna, *.z80 and *.szx in MAPEDIT_SHARED_SNA (default
# ../shared/sna beside the tree); each *.sna also with a random map and characters written into
# its block. A *.sna is loaded as d1.sna, the others by name.
# The streams use the original's keys, undo, redo, clicks and the wheel, and leave out what newer
# features took, which an older commit may not know: the bytes 3, 8, 15, 22, B, V and X, and a
# left click on the legend or the "W" and "O" help lines (a brush). After an L in a stream (the
# load, a terrain key or a click on the menu's line that could be one) no undo or redo follows in
# that stream: an undo now takes a load back, which an older commit cannot. The base is given the mend
# that a load ends a hold (below). Every differing stream is kept as build/compare-saves/N.events,
# with N.sna the snapshot it ran on.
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
# A load now ends a hold (a drop after it would copy a stronghold of the data gone); the base is
# given that mend, so that it is the one difference left out. A base that has it already, or
# whose load is another, is compared as it is.
if ! git -C "$work/base" apply 2>/dev/null <<'PATCH'
--- a/app/editor_app.cpp
+++ b/app/editor_app.cpp
@@ -31,6 +31,11 @@ void Editor::mainMenu() {
         loadSnapshot();
         // The history belongs to the data the load replaced.
         undoLog.clear();
+        state.holding = false;
+        state.heldCell = 0;
+        state.heldIndex = 0;
+        state.heldX = state.heldY = 0;
+        state.takenLine.clear();
         break;
       case 'E':
         editScreen();
PATCH
then
  echo "note: the base's load is compared as it is (the mend of the hold does not apply to it)"
fi
# A drop onto a recorded character, and a take of a stronghold a fixed character is recorded on,
# are now refused, so that neither strands a character on open land; the base is given that mend
# too.
if ! git -C "$work/base" apply 2>/dev/null <<'PATCH'
--- a/editor/map_edits.cpp
+++ b/editor/map_edits.cpp
@@ -65,11 +65,16 @@
 }
 
 bool MapEdits::mayTake(CellPosition at) const {
+  if (isStrongholdCode(cell(at) & TerrainMask))
+    for (int c : FixedCharacters)
+      if (block_.bytes[PosXOffset + c - 1] == at.x - 1 && block_.bytes[PosYOffset + c - 1] == at.y - 1)
+        return false;
   return !isFixedCharacter(characterAt(at)) && !isFixedPlace(at);
 }
 
 bool MapEdits::mayReceiveDrop(CellPosition at) const {
-  return !isFixedCharacter(characterAt(at)) && isOpenLand(cell(at) & TerrainMask) &&
+  return characterRecordedAt(block_, at.x, at.y) == NoCharacter &&
+         !isFixedCharacter(characterAt(at)) && isOpenLand(cell(at) & TerrainMask) &&
          !isFixedPlace(at);
 }
 
PATCH
then
  echo "note: the base's take and drop are compared as they are (the mend of their rules does not apply)"
fi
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
for snapshot in "$shared"/*.sna "$shared"/*.z80 "$shared"/*.szx; do
  [ -f "$snapshot" ] || continue
  cp "$snapshot" "$work/snapshots/"
  [[ $snapshot == *.sna ]] || continue
  sna=$snapshot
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
# A scan code is the byte after a 0, so F8 (66, "B") is left out with the bytes.
skip = {3, 8, 15, 22, ord('B'), ord('b'), ord('V'), ord('v'), ord('X'), ord('x'), ord('Q'), ord('q')}
def new_panel_line(x, y):
    # The legend's lines and the "W" and "O" help lines, where a left click picks a brush.
    return (334 <= x <= 450 and 9 <= y < 249) or (460 <= x <= 638 and 29 <= y <= 48)
def menu_load_click(line):
    # A left click on the main menu's "L" line loads.
    words = line.split()
    return words[:2] == ['click', 'left'] and 153 <= int(words[2]) < 478 and 164 <= int(words[3]) < 184
# Undo and redo, which may not follow an L.
undo_bytes = {25, 26}
lines = []
if rng.randrange(10):
    lines.append('text LE')
loaded_again = False
for _ in range(rng.randrange(30, 600)):
    before = len(lines)
    kind = rng.randrange(100)
    if kind < 20:
        lines.append('text ' + rng.choice('TNWOGGDDDZtwogd'))
    elif kind < 40:
        lines.append('text ' + rng.choice('CUFYLJIEAR1234cufy'))
    elif kind < 65:
        lines.append('key ' + rng.choice(['up', 'down', 'left', 'right']))
    elif kind < 70:
        choice = rng.choice(['ctrl+z', 'ctrl+z', 'ctrl+y'])
        if not loaded_again:
            lines.append('key ' + choice)
    elif kind < 73:
        lines.append('click %s %d %d' % (rng.choice(['left', 'right']), rng.randrange(320), rng.randrange(480)))
    elif kind < 76:
        x, y, button = rng.randrange(640), rng.randrange(480), rng.choice(['left', 'right', 'wheel'])
        if button == 'wheel':
            lines.append('wheel %s %d %d' % (rng.choice(['up', 'down']), x, y))
        elif button == 'right' or not new_panel_line(x, y):
            lines.append('click %s %d %d' % (button, x, y))
    elif kind < 79:
        lines.append('text ' + rng.choice(['\x1bE', '\x1bSE', '\x1bZ\x1bE', '\x1bLE']))
    elif kind < 82:
        lines.append('key esc')
    else:
        byte = rng.randrange(256)
        scan_code = rng.randrange(3) == 0
        if byte not in skip and (scan_code or not loaded_again or byte not in undo_bytes):
            lines.append('key 0 %d' % byte if scan_code else 'key %d' % byte)
    if len(lines) > before and (lines[-1] in ('key 76', 'key 108') or
                                (lines[-1].startswith('text ') and 'L' in lines[-1][5:]) or
                                menu_load_click(lines[-1])):
        loaded_again = True
# Most streams end by saving; the others leave the last screen wherever they stopped.
if rng.randrange(4):
    lines.append('key esc esc esc')
    lines.append('text S')
open(sys.argv[2], 'w').write('\n'.join(lines) + '\n')
PY
}

failures=$here/build/compare-saves
rm -rf "$failures" && mkdir -p "$failures"

runs=0
differ=0
for snapshot in "$work"/snapshots/*; do
  input=$(basename "$snapshot")
  arguments=("$input")
  [[ $input == *.sna ]] && input=d1.sna arguments=()
  for seed in $(seq "$streams"); do
    make_stream "$seed$(cksum <"$snapshot" | cut -c1-6)" "$work/events"
    for side in new old; do
      rm -rf "${work:?}/$side" && mkdir "$work/$side" && cp "$snapshot" "$work/$side/$input"
      program=$new
      [ $side = old ] && program=$old
      (cd "$work/$side" && "$program" --events "$work/events" --screenshot screen.png \
        "${arguments[@]}" >/dev/null 2>errors; echo $? >code)
    done
    runs=$((runs + 1))
    differing=()
    for file in $( (ls "$work/new" && ls "$work/old") | sort -u); do
      cmp -s "$work/new/$file" "$work/old/$file" || differing+=("$file")
    done
    if [ ${#differing[@]} -gt 0 ]; then
      differ=$((differ + 1))
      cp "$work/events" "$failures/$differ.events"
      cp "$snapshot" "$failures/$differ.sna"
      echo "DIFFERS ($differ): $(basename "$snapshot"), stream $seed: ${differing[*]}"
    fi
  done
done
echo "$runs runs, $differ differ"
[ $differ -eq 0 ]
