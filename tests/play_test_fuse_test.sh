#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The play-test end to end with Debian's Fuse in an X server (DISPLAY's, else an Xvfb of its
# own): a snapshot of our own whose program keeps setting the border to the low three bits of
# the start cell's byte; the editor makes that cell a Pit (terrain 6) and plays it; Fuse's
# border turns yellow (6), where the file on disk would give black (0). So Fuse runs the edited
# block, not the file.
# Exit code 77 (skipped) when Fuse, its free ROM, an X server or ImageMagick is not there.
set -uo pipefail

build="$(cd "${1:-.}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The programs of this build, or those MAPEDIT_BIN names (/usr/bin for the installed ones).
bin="${MAPEDIT_BIN:-$build/bin}"
headless="$bin/mapedit-headless"
free_rom=/usr/share/spectrum-roms/opense.rom
for tool in fuse-sdl xdotool import convert python3; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -f $free_rom ] || { echo "SKIP: $free_rom (opense-basic) is not installed"; exit 77; }

work="$(mktemp -d)"
xvfb_pid=
editor_pid=
emulator_pid=
cleanup() {
  [ -n "$emulator_pid" ] && kill -9 "$emulator_pid" 2>/dev/null
  [ -n "$editor_pid" ] && kill -9 "$editor_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
cd "$work"

source "$here/support/x_server.sh"
x_server 640x480x24 "$work/xvfb.log"

# The demo snapshot running, at 0x8000 with interrupts off:
#   di; loop: ld a,(cell); and 7; out (0xfe),a; jr loop
# entered through the return address that SNA's SP points at.
"$bin/mapedit-demo-snapshot" demo.sna
python3 - <<'EOF'
snapshot = bytearray(open('demo.sna', 'rb').read())
def poke(address, data):
    start = 27 + address - 0x4000
    snapshot[start:start + len(data)] = bytes(data)
cell = 0x9BFD + 3075 + (95 - 1) * 64 + (5 - 1)  # the start cell (5, 95) of the edit screen
assert snapshot[27 + cell - 0x4000] & 7 == 0
poke(0x8000, [0xF3, 0x3A, cell & 0xFF, cell >> 8, 0xE6, 0x07, 0xD3, 0xFE, 0x18, 0xF7])
poke(0x7FF0, [0x00, 0x80])
snapshot[19] = 0                   # IFF2
snapshot[23:25] = bytes([0xF0, 0x7F])  # SP
open('border.sna', 'wb').write(snapshot)
EOF

# The emulator from the configuration file, Fuse's own files in a home of the test's.
mkdir -p config/mapedit run home
chmod 700 run
echo "emulator = fuse-sdl --no-sound" >config/mapedit/mapedit.conf
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
unset MAPEDIT_EMULATOR

# The editor keeps running (its keys still coming) while Fuse is looked at.
play_test() {
  rm -f keys
  mkfifo keys
  timeout 60 "$headless" border.sna <keys >editor.log 2>&1 &
  editor_pid=$!
  exec 4>keys
  printf 'LEIX' >&4

  window=
  for _ in $(seq 200); do
    window=$(xdotool search --name '^Fuse' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    grep -q "error initialising" editor.log && break
    sleep 0.05
  done
  emulator_pid=$(pgrep -P "$editor_pid" | head -n 1)
  border=none
  if [ -n "$window" ]; then
    for _ in $(seq 50); do
      import -window "$window" fuse.png 2>/dev/null &&
        border=$(convert fuse.png -format '%[pixel:p{3,3}]' info: 2>/dev/null)
      [ "$border" = "srgb(192,192,0)" ] && break
      sleep 0.2
    done
  fi
  printf '\033Q' >&4
  exec 4>&-
  wait "$editor_pid"
  code=$?
  editor_pid=
  [ -n "$emulator_pid" ] && kill -9 "$emulator_pid" 2>/dev/null
  emulator_pid=
}
# On a loaded machine Fuse now and then gives up while it starts ("error initialising"), before
# it has read the file; that says nothing of the play-test, so such a start is tried again.
for attempt in 1 2 3; do
  play_test
  [ -n "$window" ] || ! grep -q "error initialising" editor.log && break
  echo "Fuse gave up while starting (try $attempt); starting it again"
done

failures=0
[ -n "$window" ] || { echo "FAIL: no Fuse window ($(cat editor.log))"; failures=1; }
[ "$border" = "srgb(192,192,0)" ] ||
  { echo "FAIL: the border is $border, not the yellow of terrain 6"; failures=1; }
[ "$code" -eq 0 ] || { echo "FAIL: the editor ended with $code ($(cat editor.log))"; failures=1; }
[ -z "$(ls -A run)" ] || { echo "FAIL: left $(ls -A run) behind"; failures=1; }
[ ! -e border-edited.sna ] || { echo "FAIL: the play-test wrote OUTPUT"; failures=1; }
[ "$failures" -eq 0 ] && echo "Fuse ran the edited block: its border is yellow"
exit "$failures"
