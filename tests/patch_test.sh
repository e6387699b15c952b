#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mapedit-patch on the demo snapshot: a patch of an edit by the editor's keys applied to the same
# game saved as Z80 gives the edited block; another base is refused or, three-way, applied in
# part; changes the rules refuse, and hostile patch files, write nothing.
set -euo pipefail

build="$(cd "${1:-.}" && pwd)"
bin="${MAPEDIT_BIN:-$build/bin}"
tool="$bin/mapedit-patch"
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME CODE ARGS...: the exit code; the outputs are kept in NAME.out and NAME.err.
run() {
  local name=$1 code=$2
  shift 2
  local got=0
  "$tool" "$@" >"$name.out" 2>"$name.err" || got=$?
  [ "$got" -eq "$code" ] || fail "$name: exit $got, not $code: $(cat "$name.out" "$name.err")"
}

# setcell FILE X Y BYTE: one map cell of an SNA file, 0-based.
setcell() {
  python3 -c 'import sys; p, x, y, v = sys.argv[1], *map(int, sys.argv[2:]); b = bytearray(open(p, "rb").read()); b[27 + 0x9BFD - 0x4000 + 3075 + y * 64 + x] = v; open(p, "wb").write(b)' "$@"
}

"$bin/mapedit-demo-snapshot" d1.sna
# The typical run: a Fortress taken and dropped one cell left, a cell made Mountains, a mist mark.
printf 'LE\0M\0MG\0KD\0KY\0HO\033SQ' >typical.keys
"$bin/mapedit-headless" --keys typical.keys d1.sna d2.sna || fail "the typical run ended with $?"
printf 'LSQ' >save.keys
"$bin/mapedit-headless" --keys save.keys d1.sna d1.z80 2>/dev/null || fail "the Z80 save ended with $?"

# --- Made, applied to the Z80, the same block. ------------------------------------------------
run make 0 make d1.sna d2.sna typical.patch
run apply 0 apply typical.patch d1.z80
"$bin/mapedit-diff" d2.sna d1-edited.z80 >/dev/null || fail "the patched Z80 is not the edited block"
grep -qx "summary: 4 cells and 1 character changed; d1-edited.z80 written" apply.out ||
  fail "apply: $(cat apply.out)"
# Nothing of the game but the changed cells and the moved character.
python3 - typical.patch <<'PY' || fail "the patch holds more: $(cat typical.patch)"
import json, sys
patch = json.load(open(sys.argv[1]))
assert sorted(patch) == ["base", "cells", "characters", "format", "version"], patch
assert [(c["x"], c["y"], c["old"], c["new"]) for c in patch["cells"]] == [
    (4, 93, 0, 0x40), (4, 94, 0, 1), (5, 94, 0, 8), (6, 94, 8, 0)], patch["cells"]
assert [c["character"] for c in patch["characters"]] == [20], patch["characters"]
PY

# --- Another base. -------------------------------------------------------------------------------
cp d2.sna other.sna
setcell other.sna 10 10 2
run "another base" 1 apply typical.patch other.sna out.sna
[ ! -e out.sna ] || fail "another base: out.sna written"
grep -q "another base than the patch's: 4 cells and 1 character hold other values" "another base.out" ||
  fail "another base: $(cat "another base.out")"
# The right hash with an old value that is not the base's is no patch of that base.
sed 's/{"x":4,"y":94,"old":0,"new":1}/{"x":4,"y":94,"old":2,"new":1}/' typical.patch >lying.patch
run "old values not the base's" 1 apply lying.patch d1.sna out.sna
[ ! -e out.sna ] || fail "old values not the base's: out.sna written"
# Three-way on a base holding some of the changes: the rest is applied, what differs is listed.
cp d1.sna part.sna
setcell part.sna 4 94 3
run "three-way" 0 apply --three-way typical.patch part.sna part-out.sna
grep -qx "left out cell 4,94: it holds 0x03, not 0x00 (0x00 -> 0x01)" "three-way.out" ||
  fail "three-way: $(cat three-way.out)"
cp d2.sna want.sna
setcell want.sna 4 94 3
"$bin/mapedit-diff" want.sna part-out.sna >/dev/null || fail "three-way: not the rest of the edit"

# --- Refused by the rules. -------------------------------------------------------------------
# A Fortress where there was none: make refuses the pair, apply a patch of it.
cp d1.sna fortress.sna
setcell fortress.sna 4 94 8
run "make a fortress" 1 make d1.sna fortress.sna fortress.patch
[ ! -e fortress.patch ] || fail "make a fortress: the patch was written"
sed 's/{"x":4,"y":94,"old":0,"new":1}/{"x":4,"y":94,"old":0,"new":8}/' typical.patch >fortress.patch
run "apply a fortress" 1 apply fortress.patch d1.sna fortress-out.sna
[ ! -e fortress-out.sna ] || fail "apply a fortress: written"
grep -qx "refused cell 4,94: Plains -> Fortress (0x00 -> 0x08): a stronghold may not appear (a stronghold moves only with its character)" "apply a fortress.out" ||
  fail "apply a fortress: $(cat "apply a fortress.out")"
# The stronghold moved without its character.
python3 - typical.patch nocharacter.patch <<'PY'
import json, sys
patch = json.load(open(sys.argv[1]))
patch["characters"] = []
json.dump(patch, open(sys.argv[2], "w"))
PY
run "stronghold alone" 1 apply nocharacter.patch d1.sna alone.sna
grep -q "^refused cell 5,94: Plains -> Fortress" "stronghold alone.out" ||
  fail "stronghold alone: $(cat "stronghold alone.out")"

# --- Hostile patch files: one line on stderr, exit 2, nothing written. -----------------------------
base="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["base"]["sha256"])' typical.patch)"
head='{"format":"mapedit-patch","version":1,"base":{"sha256":"'"$base"'"},'
while IFS='|' read -r name text; do
  printf '%s' "$text" >hostile.patch
  run "hostile: $name" 2 apply hostile.patch d1.sna hostile.sna
  [ "$(wc -l <"hostile: $name.err")" -eq 1 ] || fail "hostile: $name: $(cat "hostile: $name.err")"
  [ ! -e hostile.sna ] || fail "hostile: $name: written"
done <<EOF2
not JSON|{"format":
empty|
not an object|[1, 2]
another format|{"format":"zip","version":1,"base":{"sha256":"$base"},"cells":[],"characters":[]}
another version|{"format":"mapedit-patch","version":2,"base":{"sha256":"$base"},"cells":[],"characters":[]}
short hash|{"format":"mapedit-patch","version":1,"base":{"sha256":"abc"},"cells":[],"characters":[]}
missing member|${head}"cells":[]}
extra member|${head}"cells":[],"characters":[],"rom":"AAAA"}
x past the map|${head}"cells":[{"x":64,"y":0,"old":0,"new":1}],"characters":[]}
negative y|${head}"cells":[{"x":0,"y":-1,"old":0,"new":1}],"characters":[]}
byte past 255|${head}"cells":[{"x":0,"y":0,"old":0,"new":256}],"characters":[]}
fraction|${head}"cells":[{"x":0.5,"y":0,"old":0,"new":1}],"characters":[]}
number as text|${head}"cells":[{"x":"1","y":0,"old":0,"new":1}],"characters":[]}
cell twice|${head}"cells":[{"x":1,"y":0,"old":0,"new":1},{"x":1,"y":0,"old":0,"new":2}],"characters":[]}
character 0|${head}"cells":[],"characters":[{"character":0,"old":{"x":1,"y":1,"x2":1,"y2":1},"new":{"x":2,"y":1,"x2":2,"y2":1}}]}
character 129|${head}"cells":[],"characters":[{"character":129,"old":{"x":1,"y":1,"x2":1,"y2":1},"new":{"x":2,"y":1,"x2":2,"y2":1}}]}
deep|${head}"cells":[[[[[[[[[[1]]]]]]]]]],"characters":[]}
EOF2
# Past any patch's size, and nested a million deep.
python3 -c 'import sys; sys.stdout.write("[" * (5 << 20))' >hostile.patch
run "hostile: huge" 2 apply hostile.patch d1.sna hostile.sna
grep -qx "mapedit-patch: hostile.patch: larger than any patch" "hostile: huge.err" || fail "huge: $(cat "hostile: huge.err")"
python3 -c 'import sys; sys.stdout.write("[" * 1000000)' >hostile.patch
run "hostile: a million deep" 2 apply hostile.patch d1.sna hostile.sna
run "usage" 64 apply typical.patch
run "unknown command" 64 merge a b c
run "missing patch" 2 apply nowhere.patch d1.sna out.sna

[ "$failures" -eq 0 ] || exit 1
echo "all passed"
