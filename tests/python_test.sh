#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Python module: its documents through the rules (tests/python/document_test.py), a script's
# two paints against the same two edits typed in the editor (and one on each real snapshot that
# MAPEDIT_SHARED_SNA holds), and the examples of docs/examples.
# Skipped (77) without python3 or the module.
set -euo pipefail

build="$(cd "${1:-.}" && pwd)"
source_dir="$(cd "${2:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
# The programs of this build and its module, or those MAPEDIT_BIN names with the module that
# Python finds of itself (the installed one).
bin="${MAPEDIT_BIN:-$build/bin}"
[ -n "${MAPEDIT_BIN:-}" ] || export PYTHONPATH="$build/python${PYTHONPATH:+:$PYTHONPATH}"
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }
# A sanitized module needs the sanitizers' runtimes loaded before Python, whose own memory at
# exit is no leak of ours.
preload=""
if [ -z "${MAPEDIT_BIN:-}" ] && grep -q '^MAPEDIT_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  compiler="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")"
  preload="$("$compiler" -print-file-name=libasan.so):$("$compiler" -print-file-name=libubsan.so)"
fi
run_python() {
  if [ -n "$preload" ]; then
    LD_PRELOAD="$preload" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" python3 "$@"
  else
    python3 "$@"
  fi
}
run_python -c 'import mapedit' 2>/dev/null || { echo "the mapedit module is not built"; exit 77; }
examples="$source_dir/docs/examples"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

"$bin/mapedit-demo-snapshot" d1.sna
MAPEDIT_BIN="$bin" run_python "$source_dir/tests/python/document_test.py" d1.sna || fail "document_test.py"

# Forest where the cursor starts, one up and Hills, saved: typed, then scripted.
printf 'LEF\0HU\033SQ' >two.keys
"$bin/mapedit-headless" --keys two.keys || fail "the typed run ended with $?"
run_python -c '
import sys, mapedit
doc = mapedit.open("d1.sna")
doc.paint(4, 94, "Forest")
doc.paint(4, 93, "Hills")
doc.save("scripted.sna")' || fail "the scripted run"
cmp d2.sna scripted.sna || fail "the scripted paints save other bytes than the typed ones"

# A script's edits, opened in an editor session, are one step: one Ctrl+Z takes them all back
# (the save then writes the first file's copy, d2.sna, as it was loaded).
rm d2.sna
run_python -c '
import mapedit
doc = mapedit.open("d1.sna")
doc.paint(4, 94, "Forest")
doc.take(6, 94)
doc.drop(5, 94)
doc.save("scripted.sna")' || fail "the scripted edits"
printf 'text LE\nopen scripted.sna\nkey esc\ntext S\n' >opened.events
printf 'text LE\nopen scripted.sna\nkey ctrl+z\nkey esc\ntext S\n' >undone.events
"$bin/mapedit-headless" --events opened.events || fail "the session that opens the script's file"
cmp scripted.sna scripted-edited.sna || fail "the script's file opened and saved is another"
rm scripted-edited.sna
"$bin/mapedit-headless" --events undone.events || fail "the session that takes the script's file back"
[ ! -e scripted-edited.sna ] && cmp d1.sna d2.sna || fail "one Ctrl+Z leaves more than the script's file"

# Real snapshots of other programs, in their own formats: a script's paint and save write the
# bytes that the same key and "S" write.
shared="${MAPEDIT_SHARED_SNA:-}"
for real in ${shared:+"$shared"/*.sna "$shared"/*.z80 "$shared"/*.szx}; do
  [ -f "$real" ] || continue
  name="$(basename "$real")"
  cp "$real" "real.${name##*.}"
  chmod u+w "real.${name##*.}"
  printf 'LEF\033SQ' >real.keys
  "$bin/mapedit-headless" --keys real.keys "real.${name##*.}" "typed.${name##*.}" 2>/dev/null ||
    fail "$name: the typed run ended with $?"
  run_python -W ignore -c '
import sys, mapedit
doc = mapedit.open(sys.argv[1])
try:
    doc.paint(4, 94, "Forest")
except mapedit.Refused:
    pass
doc.save(sys.argv[2])' "real.${name##*.}" "scripted.${name##*.}" || fail "$name: the script"
  cmp "typed.${name##*.}" "scripted.${name##*.}" || fail "$name: the script saves other bytes"
done

# The count adds up to the map, and names what the demo map has.
run_python "$examples/terrain_count.py" d1.sna >count.out || fail "terrain_count.py ended with $?"
[ "$(awk '{ n += $1 } END { print n }' count.out)" = 6144 ] || fail "the count: $(cat count.out)"
grep -qE '^ +[0-9]+  Frozen wsts\.$' count.out || fail "the count names no Frozen wsts.: $(cat count.out)"

# The lint: the demo's Fortress without a character, and one whose character was moved away
# behind the editor's back (the second copy of its place, poked in the file).
code=0
run_python "$examples/stronghold_lint.py" d1.sna >lint.out || code=$?
[ "$code" = 1 ] && [ "$(cat lint.out)" = "17,87: a Fortress on which nobody is recorded" ] ||
  fail "the lint of the demo: exit $code, $(cat lint.out)"
run_python - <<'PY'
import mapedit
who = mapedit.open("d1.sna").character_at(6, 94)
data = bytearray(open("d1.sna", "rb").read())
# An SNA holds memory from 0x4000 after its 27-byte header; the block starts at 0x9BFD, the
# second copies of the columns 0x503 into it.
data[27 + 0x9BFD - 0x4000 + 0x503 + who.number - 1] = 7
open("moved.sna", "wb").write(data)
PY
code=0
run_python "$examples/stronghold_lint.py" moved.sna >lint.out || code=$?
[ "$code" = 1 ] && grep -qx "6,94: the Fortress of Belgaren: Belgaren (character 20) stands at 7,94" lint.out ||
  fail "the lint of a moved character: exit $code, $(cat lint.out)"

# The forest: the same seed the same file; more forest, and every stronghold and character as
# it was.
run_python "$examples/random_forest.py" d1.sna forest.sna --seed 7 >forest.out || fail "random_forest.py"
run_python "$examples/random_forest.py" d1.sna again.sna --seed 7 >/dev/null || fail "random_forest.py again"
cmp forest.sna again.sna || fail "one seed, two forests"
run_python - <<'PY' || fail "the forest touched a stronghold"
import mapedit
before, after = mapedit.open("d1.sna"), mapedit.open("forest.sna")
cells = [(x, y) for y in range(mapedit.ROWS) for x in range(mapedit.COLUMNS)]
assert sum(after.terrain(*c) == "Forest" for c in cells) > sum(before.terrain(*c) == "Forest" for c in cells) + 100
for c in cells:
    if before.terrain(*c) in ("Fortress", "City"):
        assert after.cell(*c) == before.cell(*c), c
    assert after.terrain(*c) in (before.terrain(*c), "Forest"), c
assert before.characters() == after.characters()
PY

# A file they cannot read: one line, and the editor's exit code.
for example in terrain_count stronghold_lint; do
  code=0
  run_python "$examples/$example.py" missing.sna >missing.out 2>missing.err || code=$?
  [ "$code" = 2 ] && [ ! -s missing.out ] &&
    [ "$(cat missing.err)" = "$example.py: Runtime error 2 at open missing.sna." ] ||
    fail "$example.py on a missing file: exit $code, $(cat missing.out missing.err)"
done

[ "$failures" -eq 0 ] || exit 1
echo "ok: the module, the scripted paints and the examples"
