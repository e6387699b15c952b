#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A reader written by others (libspectrum, through Debian's snapdump) accepts the demo snapshot
# and an edited d2.sna, and finds in its RAM pages exactly the file's bytes after the header.
set -euo pipefail

build="$(cd "${1:-.}" && pwd)"
# The programs of this build, or those MAPEDIT_BIN names (/usr/bin for the installed ones).
bin="${MAPEDIT_BIN:-$build/bin}"
if ! command -v snapdump >/dev/null; then
  echo "snapdump (fuse-emulator-utils) is not installed"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*"
  exit 1
}

# RAM pages 5, 2 and 0 are addresses 0x4000, 0x8000 and 0xC000 of a 48K machine.
check_snapshot() {
  local name="$1"
  snapdump "$name.sna" >"$name.out" || fail "snapdump rejects $name.sna"
  grep -q "machine: Spectrum 48K" "$name.out" || fail "$name.sna is not read as a 48K snapshot"
  snapdump -m "$name.sna" >/dev/null || fail "snapdump -m fails on $name.sna"
  cat "${name}_ram_page_5.bin" "${name}_ram_page_2.bin" "${name}_ram_page_0.bin" >"$name.ram"
  tail -c +28 "$name.sna" | cmp -s - "$name.ram" || fail "RAM pages of $name.sna differ from its bytes 27.."
}

"$bin/mapedit-demo-snapshot" d1.sna
check_snapshot d1

# Load, make the start cell (5, 95) Mountains with a tunnel, save.
printf 'LEYW\033SQ' >keys
"$bin/mapedit-headless" --keys keys || fail "the editor ended with exit code $?"
[ "$(stat -c %s d2.sna)" -eq 49179 ] || fail "d2.sna is not 49,179 bytes"
# cmp -l counts from 1: file offset 26,651 + 94 * 64 + 4 = 32,671, now 0x81 (octal 201).
diff <(cmp -l d1.sna d2.sna || true) <(echo "32672   0 201") >/dev/null ||
  fail "d2.sna differs from d1.sna elsewhere than at the start cell: $(cmp -l d1.sna d2.sna | head -5)"
check_snapshot d2
echo "snapdump reads d1.sna and the edited d2.sna"
