#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The play-test key of mapedit-headless with MAPEDIT_EMULATOR set to a script that records its
# words and copies the file it is given: the copy is what "S" writes after the same keys, in
# every input format, OUTPUT stays unwritten, and the words arrive as the line quotes them,
# whatever the file is called, with nothing run through a shell.
set -euo pipefail

build="$(cd "${1:-.}" && pwd)"
source_dir="$(cd "${2:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
shared="${MAPEDIT_SHARED_SNA:-}"
# The programs of this build, or those MAPEDIT_BIN names (/usr/bin for the installed ones).
bin="${MAPEDIT_BIN:-$build/bin}"
headless="$bin/mapedit-headless"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -m 700 run record

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Words one a line; the file is the last word, after any "--file=".
cat >record.sh <<'EOF'
#!/bin/sh
for word; do printf '%s\n' "$word"; done >"$RECORD/words"
for word; do last=$word; done
cp "${last#--file=}" "$RECORD/copy"
EOF
chmod +x record.sh
export RECORD="$work/record" XDG_RUNTIME_DIR="$work/run"

# The start cell made Pit, played, and the editor left without a save; then the same edit saved.
printf 'LEIX\033Q' >play.keys
printf 'LEI\033SQ' >save.keys

# check NAME INPUT: plays INPUT, then saves it, and compares.
check() {
  local name=$1 in=$2
  local out="${in%.*}-edited.${in##*.}"
  rm -f "$out" record/copy
  MAPEDIT_EMULATOR="$work/record.sh" "$headless" --keys play.keys -- "$in" 2>"$name.err" ||
    fail "$name: the play-test run ended with $? ($(cat "$name.err"))"
  [ ! -e "$out" ] || fail "$name: the play-test wrote $out"
  [ -z "$(ls -A run)" ] || fail "$name: left $(ls -A run) behind"
  [ -f record/copy ] || { fail "$name: the emulator got no file"; return; }
  "$headless" --keys save.keys -- "$in" 2>"$name.err" || fail "$name: the save ended with $?"
  cmp -s record/copy "$out" || fail "$name: the play-test file differs from what S writes"
  cmp -s record/copy "$in" && fail "$name: the play-test file is not edited"
  local played
  played=$(basename "$(tail -n 1 record/words)")
  [ "$played" = "$(basename "${in%.*}")-playtest.${in##*.}" ] || fail "$name: played $played"
}

"$bin/mapedit-demo-snapshot" demo.sna
check "48K SNA" demo.sna
if command -v snapconv >/dev/null; then
  snapconv demo.sna demo.z80 2>/dev/null
  snapconv demo.sna demo.szx 2>/dev/null
  check "Z80" demo.z80
  check "SZX" demo.szx
else
  echo "skipped Z80 and SZX: snapconv (fuse-emulator-utils) is not installed"
fi
if [ -n "$shared" ] && [ -d "$shared" ]; then
  # A 128K SNA with the demo block written into page 2.
  cp "$shared/rustzx_sound.128k.sna" sound.sna && chmod u+w sound.sna
  dd if=demo.sna of=sound.sna bs=1 skip=23576 seek=23576 count=9219 conv=notrunc status=none
  check "128K SNA" sound.sna
  [ "$(stat -c %s record/copy)" -eq 131103 ] || fail "128K SNA: not played whole"
else
  echo "skipped the 128K SNA: MAPEDIT_SHARED_SNA names no folder"
fi

# Quotes in the line and shell characters in the file name reach the program as words.
odd="it's a \"game\" \$(touch pwned) ;\`touch pwned\`|x.sna"
cp demo.sna "$odd"
MAPEDIT_EMULATOR="\"$work/record.sh\" --title 'two words' \"a \\\"q\\\"\" --file={}" \
  "$headless" --keys play.keys -- "$odd" 2>quotes.err || fail "quotes: exit $? ($(cat quotes.err))"
mapfile -t words <record/words
[ "${#words[@]}" -eq 4 ] && [ "${words[0]}" = "--title" ] && [ "${words[1]}" = "two words" ] &&
  [ "${words[2]}" = 'a "q"' ] && [ "${words[3]#--file=$work/run/mapedit-playtest-}" != "${words[3]}" ] &&
  [ "$(basename -- "${words[3]}")" = "it's a \"game\" \$(touch pwned) ;\`touch pwned\`|x-playtest.sna" ] ||
  fail "quotes: the program got [$(tr '\n' '#' <record/words)]"
[ ! -e pwned ] && [ ! -e "$work/run/pwned" ] || fail "quotes: something ran through a shell"

# An emulator that outlives the editor: its copy goes with the editor, and it runs on.
cat >stay.sh <<'EOF'
#!/bin/sh
echo $$ >"$RECORD/pid"
exec sleep 30
EOF
chmod +x stay.sh
printf 'LX' >stay.keys
MAPEDIT_EMULATOR="$work/stay.sh" "$headless" --keys stay.keys demo.sna || fail "stay: exit $?"
pid=$(cat record/pid)
[ -z "$(ls -A run)" ] || fail "stay: left $(ls -A run) behind"
state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone)
[ "$state" != Z ] && [ "$state" != gone ] || fail "stay: the emulator is $state"
kill "$pid" 2>/dev/null || true

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "play-test in every format, quoting and the end: all passed"
