#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mapedit-diff on pairs the editor makes from the demo snapshot and on pairs changed by hand: the
# report as text and as JSON (read back by Python's json), the exit codes, and one line on
# stderr for each kind of trouble. With MAPEDIT_SHARED_SNA naming the real snapshots, a real 128K snapshot against
# itself in other formats.
set -euo pipefail

build="$(cd "${1:-.}" && pwd)"
source_dir="$(cd "${2:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
shared="${MAPEDIT_SHARED_SNA:-}"
# The programs of this build, or those MAPEDIT_BIN names (/usr/bin for the installed ones).
bin="${MAPEDIT_BIN:-$build/bin}"
headless="$bin/mapedit-headless"
tool="$bin/mapedit-diff"
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# check NAME CODE EXPECTED_OUT EXPECTED_ERR ARGS...: the exit code and both outputs, exactly.
check() {
  local name=$1 code=$2 out=$3 err=$4
  shift 4
  local got=0
  "$tool" "$@" >"$name.out" 2>"$name.err" || got=$?
  [ "$got" -eq "$code" ] || fail "$name: exit $got, not $code"
  diff <(printf '%s' "$out") "$name.out" >/dev/null || fail "$name: stdout is $(cat "$name.out")"
  diff <(printf '%s' "$err") "$name.err" >/dev/null || fail "$name: stderr is $(cat "$name.err")"
  [ "$failures" -gt 0 ] || echo "ok: $name"
}

# poke FILE OFFSET: flips every bit of one byte of FILE.
poke() {
  python3 -c 'import sys; p, o = sys.argv[1], int(sys.argv[2]); b = bytearray(open(p, "rb").read()); b[o] ^= 0xFF; open(p, "wb").write(b)' "$1" "$2"
}

"$bin/mapedit-demo-snapshot" d1.sna

# --- The typical run. ------------------------------------------------------------------------
# Two right onto the Fortress of character 20, take it, one left, drop it; one left and make the
# start cell Mountains; one up and give that cell the mist mark; save.
printf 'LE\0M\0MG\0KD\0KY\0HO\033SQ' >typical.keys
"$headless" --keys typical.keys || fail "the typical run ended with $?"
check "typical run" 1 "cell 4,93: Plains -> Plains [mist] (0x00 -> 0x40)
cell 4,94: Plains -> Mountains (0x00 -> 0x01)
cell 5,94: Plains -> Fortress of Belgaren (0x00 -> 0x08)
cell 6,94: Fortress of Belgaren -> Plains (0x08 -> 0x00)
character 20 Belgaren the Brennoch: 6,94 -> 5,94
summary: 4 cells and 1 character changed; 0 warnings
" "" d1.sna d2.sna

code=0
"$tool" --json d1.sna d2.sna >typical.json || code=$?
[ "$code" -eq 1 ] || fail "typical run, JSON: exit $code"
python3 - typical.json <<'PY' || fail "typical run, JSON: $(cat typical.json)"
import json, sys
report = json.load(open(sys.argv[1]))
assert report["old"] == "d1.sna" and report["new"] == "d2.sna", report
assert report["blocksEqual"] is False
cells = [(c["column"], c["row"], c["old"]["name"], c["new"]["name"], c["new"]["marks"], c["new"]["byte"])
         for c in report["cells"]]
assert cells == [(4, 93, "Plains", "Plains", ["mist"], 0x40),
                 (4, 94, "Plains", "Mountains", [], 0x01),
                 (5, 94, "Plains", "Fortress of Belgaren", [], 0x08),
                 (6, 94, "Fortress of Belgaren", "Plains", [], 0x00)], cells
assert report["cells"][2]["new"]["terrain"] == "Fortress"
assert report["characters"] == [{"character": 20, "name": "Belgaren the Brennoch",
                                 "old": {"x": 6, "y": 94, "x2": 6, "y2": 94},
                                 "new": {"x": 5, "y": 94, "x2": 5, "y2": 94}}], report["characters"]
assert report["warnings"] == []
assert report["summary"] == {"cells": 4, "characters": 1, "warnings": 0}
PY
[ "$failures" -gt 0 ] || echo "ok: typical run, JSON"

# --- Equal blocks. ---------------------------------------------------------------------------
equal="summary: the game blocks are equal; 0 warnings
"
check "identical pair" 0 "$equal" "" d1.sna d1.sna
# The editor's Z80 of the same memory, written through libspectrum.
printf 'LSQ' >save.keys
"$headless" --keys save.keys d1.sna same.z80 2>/dev/null || fail "the Z80 save ended with $?"
check "SNA and Z80 of the same memory" 0 "$equal" "" d1.sna same.z80
cp d1.sna ./-dash.sna
check "options end at --" 0 "$equal" "" -- -dash.sna d1.sna
# Any name makes valid JSON.
odd=$'odd "name"\\\ttab.sna'
cp d1.sna "$odd"
code=0
"$tool" "$odd" same.z80 --json >odd.json || code=$?
[ "$code" -eq 0 ] || fail "odd name: exit $code"
python3 -c 'import json, sys; r = json.load(open("odd.json")); assert r["old"] == sys.argv[1] and r["blocksEqual"], r' "$odd" ||
  fail "odd name: $(cat odd.json)"

# --- Bytes changed by hand. ------------------------------------------------------------------
# The block starts at file offset 23,576; 0x200 into it is a table the editor never changes. RAM
# starts at offset 27 with 0x4000, so 27 + 0x1C00 is 0x5C00.
cp d1.sna table.sna && poke table.sna $((23576 + 0x200))
cp d1.sna ram.sna && poke ram.sna $((27 + 0x1C00))
cp table.sna both.sna && poke both.sna $((27 + 0x1C00))
check "a table byte" 1 "warning: game block 0x9DFD differs (1 byte)
summary: 0 cells and 0 characters changed; 1 warning
" "" d1.sna table.sna
# RAM outside the block is a warning alone: the blocks decide the exit code.
check "a RAM byte" 0 "warning: RAM page 5 0x5C00 differs (1 byte)
summary: the game blocks are equal; 1 warning
" "" d1.sna ram.sna
check "a table byte and a RAM byte" 1 "warning: game block 0x9DFD differs (1 byte)
warning: RAM page 5 0x5C00 differs (1 byte)
summary: 0 cells and 0 characters changed; 2 warnings
" "" d1.sna both.sna
# An SNA file cut short after the block: the editor reads its block, libspectrum none of it.
head -c 40000 d1.sna >short.sna
check "an SNA file cut short" 0 "warning: RAM outside the game block not compared: Cannot load short.sna: it is no SNA snapshot that libspectrum can read (damaged or cut short).
summary: the game blocks are equal; 1 warning
" "" short.sna d1.sna

# --- Trouble: exit 2, nothing on stdout, one line on stderr. ---------------------------------
echo "not a snapshot" >notes.txt
mkdir folder
usage="usage: mapedit-diff OLD NEW [--json] | --textconv FILE | --git-setup
"
check "missing file" 2 "" "mapedit-diff: cannot open missing.sna: No such file or directory
" d1.sna missing.sna
check "text file" 2 "" "mapedit-diff: Cannot load notes.txt: libspectrum knows no snapshot format like it.
" notes.txt d1.sna
check "folder" 2 "" "mapedit-diff: cannot read folder: Is a directory
" folder d1.sna
check "bad option" 2 "" "mapedit-diff: unrecognized option '--bogus'
$usage" --bogus d1.sna d1.sna
check "one file" 2 "" "$usage" d1.sna
check "three files" 2 "" "$usage" d1.sna d1.sna d1.sna
check "no files" 2 "" "$usage" --json
check "version" 0 "mapedit-diff 0.12
" "" --version
check "short version" 0 "mapedit-diff 0.12
" "" -V
"$tool" -h | head -1 | grep -qxF "$usage" || fail "-h: no usage line"

# --- Real snapshots made elsewhere. ----------------------------------------------------------
if [ -n "$shared" ] && [ -d "$shared" ] && command -v snapconv >/dev/null; then
  cp "$shared/rustzx_sound.128k.sna" sound.sna && chmod u+w sound.sna
  snapconv sound.sna sound.z80 2>/dev/null
  snapconv sound.sna sound.szx 2>/dev/null
  check "128K SNA and Z80" 0 "$equal" "" sound.sna sound.z80
  check "128K SZX and Z80" 0 "$equal" "" sound.szx sound.z80
else
  echo "skipped the real snapshots: no MAPEDIT_SHARED_SNA folder, or no snapconv"
fi

[ "$failures" -eq 0 ] || exit 1
echo "mapedit-diff reports every pair as expected"
