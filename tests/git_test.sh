#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A git repository set up as mapedit-diff --git-setup says: git diff of an edited snapshot shows
# the changed rows and characters as text; branches that edit other cells merge with both edits; two terrains
# for one cell conflict, naming the cell; a stronghold moved on one side arrives with its
# character, and one moved onto a cell the other side changed conflicts.
set -euo pipefail

build="$(cd "${1:-.}" && pwd)"
bin="${MAPEDIT_BIN:-$build/bin}"
command -v git >/dev/null || { echo "git is not installed"; exit 77; }
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }
export PATH="$bin:$PATH"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# setcell FILE X Y BYTE: one map cell of an SNA file, 0-based.
setcell() {
  python3 -c 'import sys; p, x, y, v = sys.argv[1], *map(int, sys.argv[2:]); b = bytearray(open(p, "rb").read()); b[27 + 0x9BFD - 0x4000 + 3075 + y * 64 + x] = v; open(p, "wb").write(b)' "$@"
}

mapedit-demo-snapshot demo.sna
printf 'LE\0M\0MG\0KD\0KY\0HO\033SQ' >typical.keys
mapedit-headless --keys typical.keys demo.sna typical.sna || fail "the typical run ended with $?"

git init -q -b main repo
cd repo
git config user.name test
git config user.email test@example.org
mapedit-diff --git-setup >setup.txt
grep '^\*' setup.txt >.gitattributes
while read -r command; do eval "$command"; done < <(grep '^git config' setup.txt)
rm setup.txt
cp ../demo.sna map.sna
git add .gitattributes map.sna
git commit -qm base

# --- git diff as rows and cells. -----------------------------------------------------------
cp ../typical.sna map.sna
git diff >diff.txt
for line in "-terrain 94 ......K." "+terrain 94 ....MK.." "+mist    93 ....m." \
  "-character  20 Belgaren the Brennoch: 6,94" "+character  20 Belgaren the Brennoch: 5,94"; do
  grep -qF -- "$line" diff.txt || fail "git diff has no line $line: $(cat diff.txt)"
done
[ "$(grep -c '^[-+][a-z]' diff.txt)" -eq 6 ] || fail "git diff: not just the two rows and one character"
git checkout -q map.sna

# branch NAME CHANGE...: a branch from main whose map.sna is changed by each shell CHANGE.
branch() {
  local name=$1
  shift
  git checkout -q -b "$name" main
  for change in "$@"; do eval "$change"; done
  git commit -qam "$name"
}
# merged OURS THEIRS: merges THEIRS into a branch from OURS; git's output in merge.log.
merged() {
  git checkout -q -B "merge-$1-$2" "$1"
  git merge -q --no-edit "$2" >merge.log 2>&1
}
# Forest and Hills are open land, which any cell but the fixed one may become.
branch west "setcell map.sna 10 10 2"
branch east "setcell map.sna 50 20 3"
branch forest "setcell map.sna 30 30 2"
branch hills "setcell map.sna 30 30 3"
branch move "cp ../typical.sna map.sna"
branch onto "setcell map.sna 5 94 3"

# --- Different cells: both edits. ----------------------------------------------------------
if merged west east; then
  cp ../demo.sna want.sna
  setcell want.sna 10 10 2
  setcell want.sna 50 20 3
  mapedit-diff want.sna map.sna >/dev/null || fail "west and east: not both edits"
else
  fail "west and east conflict: $(cat merge.log)"
fi
git merge -q --abort 2>/dev/null || true

# --- One cell, two terrains: a conflict naming it, ours kept. ------------------------------
if merged forest hills; then
  fail "forest and hills merged"
else
  grep -qx "30,30: ours Forest, theirs Hills" merge.log || fail "forest and hills: $(cat merge.log)"
  git show forest:map.sna >forest.sna
  mapedit-diff forest.sna map.sna >/dev/null || fail "forest and hills: ours not kept"
fi
git merge --abort 2>/dev/null || git reset -q --hard

# --- A stronghold moved on one side arrives with its character. ------------------------------
if merged east move; then
  cp ../typical.sna want.sna
  setcell want.sna 50 20 3
  mapedit-diff want.sna map.sna >/dev/null || fail "east and move: $(mapedit-diff want.sna map.sna)"
else
  fail "east and move conflict: $(cat merge.log)"
fi
git merge -q --abort 2>/dev/null || true
# ... and onto a cell the other side changed, it conflicts.
if merged onto move; then
  fail "onto and move merged"
else
  grep -qx "5,94: ours Hills, theirs Fortress of Belgaren" merge.log || fail "onto and move: $(cat merge.log)"
fi
git merge --abort 2>/dev/null || git reset -q --hard

# --- Trouble: one line naming the file as given, exit 2, ours untouched. ----------------------
cp ../demo.sna ours
code=0
mapedit-merge ../demo.sna ours missing map.sna 2>trouble.err || code=$?
[ "$code" -eq 2 ] && [ "$(cat trouble.err)" = "mapedit-merge: cannot open missing: No such file or directory" ] ||
  fail "a missing file: exit $code, $(cat trouble.err)"
cmp -s ours ../demo.sna || fail "a missing file: ours changed"

[ "$failures" -eq 0 ] || exit 1
echo "all passed"
