#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The play-test end to end with Debian's Fuse in an X server (DISPLAY's, else an Xvfb of its
# own): a snapshot of our own whose program keeps setting the border to the low three bits of
# the start cell's byte; the editor makes that cell a Pit (terrain 6) and plays it; Fuse's
# border turns yellow (6), where the file on disk would give black (0). So Fuse runs the edited
# block, not the file. Then the demo snapshot itself, whose program draws the map: the start
# cell made a Temple (bright magenta) shows so on Fuse's screen, where the cell is, among the
# bright green Plains around it.
# Exit code 77 (skipped) when Fuse, its free ROM, an X server or ImageMagick is not there.
set -uo pipefail
# A write to an editor that has already ended fails as an error of its own, checked below by
# the editor's exit code, not as a signal that ends the test before its report.
trap '' PIPE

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

# is_colour R,G,B NAME: the colour as Fuse shows it, whose palette is a few steps off the full
# 255 in some of its scalers.
is_colour() {
  local r g b
  IFS=, read -r r g b <<<"$1"
  [ -n "$b" ] || return 1
  level() { [ "$1" -ge 232 ] && echo 2 || { [ "$1" -ge 160 ] && echo 1 || { [ "$1" -le 24 ] && echo 0 || echo x; }; }; }
  [ "$(level "$r")$(level "$g")$(level "$b")" = "$2" ]
}

# The editor keeps running (its keys still coming) while Fuse is looked at.
# play_test SNAPSHOT KEYS X Y COLOUR: looks for COLOUR (a level 0, 1 or 2 for each of red, green
# and blue: "110" yellow, "202" bright magenta) at (X, Y) of the Spectrum's picture with its
# border (320 x 240), whatever the scale of Fuse's window; sets `seen` (R,G,B).
play_test() {
  local snapshot=$1 typed=$2 x=$3 y=$4 colour=$5
  rm -f keys
  mkfifo keys
  # Long enough for the wait for Fuse's window and the looks at it, on a loaded machine too.
  timeout 300 "$headless" "$snapshot" <keys >editor.log 2>&1 &
  editor_pid=$!
  exec 4>keys
  printf '%s' "$typed" >&4

  window=
  # Up to a minute: with the rest of the suite running beside it, Fuse can take many seconds to
  # map its window.
  for _ in $(seq 1200); do
    window=$(xdotool search --name '^Fuse' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    grep -q "error initialising" editor.log && break
    sleep 0.05
  done
  # Fuse's own process, by its window: the editor (under timeout) is not its parent.
  [ -n "$window" ] && emulator_pid=$(xdotool getwindowpid "$window" 2>/dev/null)
  seen=none
  if [ -n "$window" ]; then
    for _ in $(seq 50); do
      import -window "$window" fuse.png 2>/dev/null &&
        seen=$(convert fuse.png -filter point -resize '320x240!' -depth 8 \
          -format "%[fx:int(255*p{$x,$y}.r)],%[fx:int(255*p{$x,$y}.g)],%[fx:int(255*p{$x,$y}.b)]" \
          info: 2>/dev/null)
      is_colour "$seen" "$colour" && break
      sleep 0.2
    done
  fi
  printf '\033Q' >&4
  exec 4>&-
  wait "$editor_pid"
  code=$?
  editor_pid=
  # Gone, and its window with it, before the next Fuse is looked for.
  if [ -n "$emulator_pid" ]; then
    kill -9 "$emulator_pid" 2>/dev/null
    for _ in $(seq 100); do
      xdotool search --name '^Fuse' >/dev/null 2>&1 || break
      sleep 0.05
    done
  fi
  emulator_pid=
}
# On a loaded machine Fuse now and then gives up while it starts ("error initialising"), before
# it has read the file; that says nothing of the play-test, so such a start is tried again.
failures=0
# check NAME SNAPSHOT KEYS X Y COLOUR
check() {
  local name=$1 snapshot=$2
  for attempt in 1 2 3; do
    play_test "${@:2}"
    [ -n "$window" ] || ! grep -q "error initialising" editor.log && break
    echo "Fuse gave up while starting (try $attempt); starting it again"
  done
  local failed=0
  [ -n "$window" ] || { echo "FAIL: $name: no Fuse window ($(cat editor.log))"; failed=1; }
  is_colour "$seen" "$6" || { echo "FAIL: $name: $seen at $4,$5, not $6"; failed=1; }
  [ "$code" -eq 0 ] || { echo "FAIL: $name: the editor ended with $code ($(cat editor.log))"; failed=1; }
  [ -z "$(ls -A run)" ] || { echo "FAIL: $name: left $(ls -A run) behind"; failed=1; }
  [ ! -e "${snapshot%.sna}-edited.sna" ] || { echo "FAIL: $name: the play-test wrote OUTPUT"; failed=1; }
  [ "$failed" -eq 0 ] && echo "ok: $name"
  failures=$((failures + failed))
}
check "Fuse ran the edited block: its border is yellow" border.sna LEIX 3 3 110
# The start cell (5, 95) is the window's column 5 and row 23: pixels 32..39 and 176..183 of
# the screen, inside a border of 32 and 24. Its neighbour (4, 95) stays Plains.
check "the demo shows the edited cell" demo.sna LEJX 68 204 202
check "the demo shows the cell beside it" demo.sna LEJX 60 204 020
exit "$failures"
