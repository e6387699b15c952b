#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Round trips through mapedit-headless in every format it writes, read back by a reader written
# by others (libspectrum, through Debian's snapdump): the output has the input's machine,
# registers, paging and RAM pages, and page 2 differs exactly where the edit went. Fixtures are
# made here from the demo snapshot and, with MAPEDIT_SHARED_SNA naming them, from real snapshots.
set -euo pipefail

build="$(cd "${1:-.}" && pwd)"
source_dir="$(cd "${2:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
shared="${MAPEDIT_SHARED_SNA:-}"
# The programs of this build, or those MAPEDIT_BIN names (/usr/bin for the installed ones).
bin="${MAPEDIT_BIN:-$build/bin}"
headless="$bin/mapedit-headless"
for tool in snapdump snapconv; do
  command -v $tool >/dev/null || { echo "$tool (fuse-emulator-utils) is not installed"; exit 77; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The demo block's typical edit: the Fortress two cells right of the start is taken and dropped
# one cell to the left, so character 20's posX and pos2X and the cells (6, 95) and (7, 95)
# change. As 1-based offsets into RAM page 2, where the block starts at 0x1BFD: 7188, 8468,
# 16262 and 16263. The start cell alone, made Mountains with a tunnel, is offset 16261.
printf 'LE\0M\0MG\0KD\033SQ' >move.keys
printf 'LEYW\033SQ' >start.keys
move_offsets="7188 8468 16262 16263"
start_offsets="16261"

# Every line snapdump prints but the file name and the checksum of page 2.
state() { snapdump "$1" | grep -v -e '^filename:' -e '^ram_page_2 '; }

# page_dumps FILE: writes FILE's RAM pages as <stem>_ram_page_N.bin and prints the stem.
page_dumps() {
  snapdump -m "$1" >/dev/null
  local base=${1##*/}
  echo "${base%.*}"
}

# check NAME IN OUT KEYS OFFSETS [same|pages]: edit IN into OUT (OUT empty: the default name)
# and compare. "same" also wants every other line of snapdump equal, which only holds when
# IN and OUT are in the same format.
check() {
  local name=$1 in=$2 out=$3 keys=$4 offsets=$5 compare=${6:-same}
  local expected_out=$out
  [ -n "$out" ] || expected_out="${in%.*}-edited.${in##*.}"
  rm -f "$expected_out"
  local args=(--keys "$keys" "$in")
  [ -z "$out" ] || args+=("$out")
  if ! "$headless" "${args[@]}" 2>"$name.err"; then
    fail "$name: the editor ended with $? ($(cat "$name.err"))"
    return
  fi
  [ -f "$expected_out" ] || { fail "$name: no $expected_out"; return; }
  snapdump "$expected_out" >/dev/null 2>&1 || { fail "$name: snapdump cannot read $expected_out"; return; }
  if [ "$compare" = same ] && ! diff <(state "$in") <(state "$expected_out") >"$name.diff"; then
    fail "$name: registers, paging or pages other than 2 differ: $(head -c 300 "$name.diff")"
  fi
  local a b page differing
  a=$(page_dumps "$in")
  b=$(page_dumps "$expected_out")
  for page in 0 1 3 4 5 6 7; do
    [ -f "${a}_ram_page_$page.bin" ] || continue
    cmp -s "${a}_ram_page_$page.bin" "${b}_ram_page_$page.bin" || fail "$name: RAM page $page differs"
  done
  differing=$(cmp -l "${a}_ram_page_2.bin" "${b}_ram_page_2.bin" | awk '{print $1}' | xargs || true)
  [ "$differing" = "$offsets" ] || fail "$name: page 2 differs at [$differing], not at [$offsets]"
  [ "$failures" -gt 0 ] || echo "ok: $name"
}

# --- From the demo snapshot. -----------------------------------------------------------------
"$bin/mapedit-demo-snapshot" demo.sna
snapconv demo.sna demo.z80 2>/dev/null
snapconv demo.sna demo.szx 2>/dev/null
check "48K SNA" demo.sna "" move.keys "$move_offsets"
# The editor's own path: the file itself differs only in the block.
differing=$(cmp -l demo.sna demo-edited.sna | awk '{print $1}' | xargs || true)
[ "$differing" = "23599 24879 32673 32674" ] || fail "48K SNA: the file differs at [$differing]"
check "48K Z80, the typical run" demo.z80 "" move.keys "$move_offsets"
check "48K Z80 to a named Z80" demo.z80 saved.z80 move.keys "$move_offsets"
check "48K SZX" demo.szx "" move.keys "$move_offsets"
gzip -c demo.z80 >packed.z80.gz
"$headless" --keys move.keys packed.z80.gz 2>/dev/null || fail "packed Z80: exit $?"
cmp -s packed-edited.z80 demo-edited.z80 || fail "packed Z80: packed-edited.z80 is not the unpacked save"

# Another format by OUTPUT's ending, with libspectrum's word on what it cannot keep.
check "48K Z80 saved as SNA" demo.z80 as.sna move.keys "$move_offsets" pages
grep -q "^mapedit: warning: as.sna: the SNA format cannot hold all that demo.z80 holds" "48K Z80 saved as SNA.err" ||
  fail "Z80 saved as SNA: no warning on stderr ($(cat "48K Z80 saved as SNA.err"))"
[ "$(wc -l <"48K Z80 saved as SNA.err")" -eq 1 ] || fail "Z80 saved as SNA: more than one line on stderr"
check "48K SNA saved as SZX" demo.sna as.szx move.keys "$move_offsets" pages

# A +3 in an all-RAM mode (port 0x1FFD = 3) has page 6 at 0x8000, so the block is there. Each
# page holds its own number, plus 0x10, in the start cell.
python3 - <<'PY'
import struct
def block(tag, body):
    return tag + struct.pack('<I', len(body)) + body
data = b'ZXST' + bytes([1, 4, 5, 0]) + block(b'SPCR', bytes([0, 0, 3, 0, 0, 0, 0, 0]))
for page in range(8):
    ram = bytearray(0x4000)
    ram[0x1BFD + 9095] = 0x10 + page
    data += block(b'RAMP', struct.pack('<H', 0) + bytes([page]) + bytes(ram))
open('allram.szx', 'wb').write(data)
PY
"$headless" --keys start.keys allram.szx || fail "+3 all-RAM: exit $?"
a=$(page_dumps allram.szx)
b=$(page_dumps allram-edited.szx)
for page in 0 1 2 3 4 5 7; do
  cmp -s "${a}_ram_page_$page.bin" "${b}_ram_page_$page.bin" || fail "+3 all-RAM: page $page differs"
done
# 0x16 made Mountains (1) with a tunnel (0x80): 0x91, octal 26 and 221 in cmp -l.
[ "$(cmp -l "${a}_ram_page_6.bin" "${b}_ram_page_6.bin" | xargs)" = "16261 26 221" ] ||
  fail "+3 all-RAM: the start cell of page 6 is not the one edited"

# --- From real snapshots made elsewhere. -----------------------------------------------------
if [ -n "$shared" ] && [ -d "$shared" ]; then
  # A 128K SNA (its page at 0xC000 is page 0) with the demo block written into page 2.
  cp "$shared/rustzx_sound.128k.sna" sound.sna && chmod u+w sound.sna
  dd if=demo.sna of=sound.sna bs=1 skip=23576 seek=23576 count=9219 conv=notrunc status=none
  snapconv sound.sna sound.z80 2>/dev/null
  snapconv sound.sna sound.szx 2>/dev/null
  check "128K SNA" sound.sna "" move.keys "$move_offsets"
  [ "$(stat -c %s sound-edited.sna)" -eq 131103 ] || fail "128K SNA: not written whole"
  differing=$(cmp -l sound.sna sound-edited.sna | awk '{print $1}' | xargs || true)
  [ "$differing" = "23599 24879 32673 32674" ] || fail "128K SNA: the file differs at [$differing]"
  check "128K Z80" sound.z80 "" move.keys "$move_offsets"
  check "128K SZX" sound.szx "" move.keys "$move_offsets"
  check "128K SZX saved as Z80" sound.szx as128.z80 move.keys "$move_offsets" pages
  grep -q "machine: Pentagon 128K" <(snapdump as128.z80) || fail "128K SZX saved as Z80: not a 128K machine"

  # Real files as they are: their blocks hold no Fortress, so the start cell is edited.
  for real in gospeccy_hello.z80 gospeccy_fire.z80 rustzx_nmi.szx; do
    cp "$shared/$real" . && chmod u+w "$real"
    check "real $real" "$real" "" start.keys "$start_offsets"
  done
else
  echo "skipped the real snapshots: MAPEDIT_SHARED_SNA names no folder"
fi

[ "$failures" -eq 0 ] || exit 1
echo "every round trip keeps the snapshot but for the edit"
