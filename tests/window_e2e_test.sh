#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mapedit in a real X server, typed at through XTEST like a real keyboard, checked
# against mapedit-headless given the same key bytes: saved files, pictures, the window's size,
# closing the window, reports on the screen, the file chooser, work kept across Q, and no CPU
# while it waits for a key.
#
# Usage: window_e2e_test.sh [BUILD_DIR]   (or MAPEDIT_BUILD_DIR; default: the current folder)
# The X server is the one DISPLAY names (its screen 1280 to 1919 pixels wide and 960 to 1439
# high, 24 bits deep: xvfb-run's is), else an Xvfb of the test's own. MAPEDIT_BIN names other
# programs than the build's, such as /usr/bin. Exit code 77 (skipped) when there is no such X
# server, or a tool is missing.
set -u

build=$(cd "${1:-${MAPEDIT_BUILD_DIR:-.}}" && pwd) || exit 1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=${MAPEDIT_BIN:-$build/bin}
window_program=$bin/mapedit
headless=$bin/mapedit-headless
demo_snapshot=$bin/mapedit-demo-snapshot
icon=$build/packaging/icons/64x64/mapedit.png
[ -z "${MAPEDIT_BIN:-}" ] || icon=$bin/../share/icons/hicolor/64x64/apps/mapedit.png
# Pictures of failed checks are kept here.
artefacts=${AUTOPKGTEST_ARTIFACTS:-$build/Testing}/window_e2e
key_delay=30

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

for program in "$window_program" "$headless" "$demo_snapshot"; do
  [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/mapedit-window.XXXXXX") || exit 1
rm -rf "$artefacts" && mkdir -p "$artefacts"
xvfb_pid=
window_pid=
cleanup() {
  [ -n "$window_pid" ] && kill -9 "$window_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
# The window keeps unsaved work under the state folder: the tests' own, never the user's.
export XDG_STATE_HOME=$tmp/state

"$demo_snapshot" "$tmp/d1.sna" || { echo "FAIL: mapedit-demo-snapshot"; exit 1; }

# A folder of its own holding the demo snapshot as d1.sna.
new_folder() {
  rm -rf "${tmp:?}/$1" && mkdir "$tmp/$1" && cp "$tmp/d1.sna" "$tmp/$1/d1.sna"
  echo "$tmp/$1"
}

# --- Without a display: the screen cannot be opened. -----------------------------------------
errors=$(cd "$tmp" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
  "$window_program" 2>&1 </dev/null)
code=$?
if [ $code -eq 1 ] && grep -qx 'BGI Error: Graphics not initialized (use InitGraph)' <<<"$errors"
then
  pass "no display: the BGI error and exit code 1"
else
  fail "no display: exit code $code, output: $errors"
fi

# --- An X server. ----------------------------------------------------------------------------
for tool in xdotool xprop xdpyinfo import convert compare python3; do
  command -v $tool >/dev/null ||
    { echo "SKIP: $tool is not installed (xdotool, x11-utils, imagemagick, python3)"; exit 77; }
done
source "$here/support/x_server.sh"
x_server 1280x1024x24 "$tmp/xvfb.log"
unset SDL_VIDEODRIVER
# The checks see the window at scale 2, the largest whole one that fits the screen, and compare
# its pixels with true colour ones.
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
depth=$(xdpyinfo | sed -n 's/^ *depth of root window: *\([0-9]*\) planes$/\1/p')
if [ "$screen_width" -lt 1280 ] || [ "$screen_width" -ge 1920 ] || [ "$screen_height" -lt 960 ] ||
  [ "$screen_height" -ge 1440 ] || [ "$depth" != 24 ]; then
  echo "SKIP: the screen of $DISPLAY is ${screen_width}x${screen_height}x$depth, not one for scale 2 at 24 bits"
  exit 77
fi

# --- Helpers. ---------------------------------------------------------------------------------

# mapedit-headless in a fresh folder with the key bytes of a printf format; prints the folder.
run_headless() {  # name format [screenshot]
  local folder
  folder=$(new_folder "headless-$1")
  printf "$2" >"$folder/keys"
  (cd "$folder" && "$headless" --keys keys ${3:+--screenshot "$3"}) || echo "headless run $1 failed" >&2
  echo "$folder"
}

window=
# What `env` is given before the program, such as a PATH of its own.
window_env=()
# Starts mapedit in a folder and waits for its window, focused.
# With file names after the folder, the window is called after the first.
start_window() {  # folder [INPUT [OUTPUT]]
  local folder=$1 title=mapedit
  shift
  [ $# -gt 0 ] && title="${1##*/} - mapedit"
  (cd "$folder" && exec env "${window_env[@]}" "$window_program" "$@" >"$folder.stdout" \
    2>"$folder.stderr" </dev/null) &
  window_pid=$!
  window=$(timeout 20 xdotool search --sync --name "^$title\$" | head -n 1)
  if [ -z "$window" ]; then
    fail "no window called $title appeared: $(cat "$folder.stderr")"
    kill -9 "$window_pid" 2>/dev/null
    window_pid=
    return 1
  fi
  xdotool windowfocus --sync "$window"
}

# Waits for mapedit to end; sets exit_code (124: it did not end).
wait_window() {
  exit_code=124
  for _ in $(seq 100); do
    kill -0 "$window_pid" 2>/dev/null || { wait "$window_pid"; exit_code=$?; break; }
    sleep 0.05
  done
  [ $exit_code -eq 124 ] && kill -9 "$window_pid" 2>/dev/null
  window_pid=
}

keys() { xdotool key --delay $key_delay "$@"; }

# Polls the window until its picture, as RGB, is `expected` (a picture file); the window is
# scaled to 640 x 480 first unless `as_is` is given. Pictures appear only once the program has
# taken every key and waits for the next, so this also waits until the typed keys are done.
window_shows() {  # name expected [as_is]
  local name=$1 expected=$2 as_is=${3:-}
  convert "$expected" -depth 8 RGB:"$tmp/expected.rgb"
  local deadline=$((SECONDS + 10))
  while :; do
    if import -window "$window" "$tmp/shot.png" 2>/dev/null; then
      if [ -n "$as_is" ]; then
        cp "$tmp/shot.png" "$tmp/seen.png"
      else
        convert "$tmp/shot.png" -filter point -resize '640x480!' "$tmp/seen.png"
      fi
      convert "$tmp/seen.png" -depth 8 RGB:"$tmp/seen.rgb"
      cmp -s "$tmp/seen.rgb" "$tmp/expected.rgb" && { pass "$name: the window shows the picture"; return 0; }
    fi
    [ $SECONDS -ge $deadline ] && break
    kill -0 "$window_pid" 2>/dev/null || { fail "$name: the program has ended"; return 1; }
    sleep 0.1
  done
  cp "$tmp/shot.png" "$artefacts/$name-window.png"
  cp "$expected" "$artefacts/$name-expected.png"
  fail "$name: the window's picture differs from the expected one in" \
    "$(compare -metric AE "$tmp/seen.png" "$expected" null: 2>&1) pixels" \
    "(window $(identify -format %wx%h "$tmp/shot.png"); pictures in $artefacts)"
  return 1
}

# The headless screenshot after the key bytes of a format, shown by the window.
window_matches_headless() {  # name format
  run_headless "$1" "$2" "$tmp/$1-headless.png" >/dev/null
  window_shows "$1" "$tmp/$1-headless.png"
}

# Checks the end of a run that saves: exit code 0, nothing on the console, and d2.sna as the
# headless run of the same key bytes writes it.
check_saved_run() {  # name folder format
  local name=$1 folder=$2 reference
  wait_window
  [ $exit_code -eq 0 ] && pass "$name: exit code 0" || fail "$name: exit code $exit_code"
  [ -s "$folder.stdout" ] || [ -s "$folder.stderr" ] &&
    fail "$name: output: $(cat "$folder.stdout" "$folder.stderr")"
  reference=$(run_headless "$name" "$3")
  if [ ! -f "$reference/d2.sna" ]; then
    fail "$name: mapedit-headless wrote no d2.sna"
  elif cmp -s "$reference/d2.sna" "$folder/d2.sna"; then
    pass "$name: d2.sna is byte for byte the headless one"
  else
    fail "$name: d2.sna differs from the headless one ($(cmp "$reference/d2.sna" "$folder/d2.sna" 2>&1))"
  fi
  cmp -s "$reference/d2.sna" "$tmp/d1.sna" && fail "$name: the keys changed nothing on the demo map"
}

# CPU time (user + system, all threads) in clock ticks.
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$window_pid/stat") || return 1
  set -- ${stat##*) }
  echo $((${12} + ${13}))
}

# Less than 2% of one core over 3 seconds of waiting.
check_idle() {  # name
  local before after start elapsed ticks_per_second
  ticks_per_second=$(getconf CLK_TCK)
  before=$(cpu_ticks) && start=${EPOCHREALTIME/./}
  sleep 3
  after=$(cpu_ticks) || { fail "$1: the program is gone"; return; }
  elapsed=$((${EPOCHREALTIME/./} - start))  # microseconds
  local report="$((after - before)) CPU ticks (of $ticks_per_second a second) in $((elapsed / 1000)) ms"
  if [ $(((after - before) * 50 * 1000000)) -lt $((elapsed * ticks_per_second)) ]; then
    pass "$1: waiting uses no CPU, $report"
  else
    fail "$1: waiting uses CPU, $report"
  fi
}

# --- The typical run. -------------------------------------------------------------------------
# From the start cell (5, 95): two right onto the Fortress of character 20, take it, two up
# onto open land, drop it, back to the menu, save, quit.
folder=$(new_folder typical)
if start_window "$folder"; then
  geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')
  screen="a ${screen_width}x$screen_height screen"
  [ "$geometry" = 1280x960 ] && pass "the window opens at 1280x960 on $screen" ||
    fail "the window opens at $geometry on $screen, not 1280x960"
  # The window's icon is the desktop's: 64 x 64 as ARGB, as make-icon draws that size.
  if xprop -id "$window" -notype 32c _NET_WM_ICON | python3 -c '
import subprocess, sys
values = [int(v) for v in sys.stdin.read().split("=", 1)[1].replace(",", " ").split()]
rgba = subprocess.run(["convert", sys.argv[1], "-depth", "8", "RGBA:-"], capture_output=True,
                      check=True).stdout
argb = [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]
        for i in range(0, len(rgba), 4)]
sys.exit(values != [64, 64] + argb)' "$icon"; then
    pass "the window's icon is the Fortress icon"
  else
    fail "the window's icon: $(xprop -id "$window" _NET_WM_ICON | cut -c 1-80)"
  fi
  window_matches_headless title ''
  # Alt+Enter gives no key byte (one would redraw the title with another pattern); twice
  # there and back leaves the picture in place.
  keys alt+Return
  sleep 0.3
  keys alt+Return
  sleep 0.3
  window_matches_headless full-screen-and-back ''
  keys l e Right Right g Up Up d
  edit='le\x00M\x00Mg\x00H\x00Hd'
  window_matches_headless edit-screen "$edit"
  # Resized, the picture stays whole at the largest whole scale that fits, in the middle.
  xdotool windowsize "$window" 800 700
  convert -size 800x700 xc:black "$tmp/edit-screen-headless.png" -geometry +80+110 \
    -composite "$tmp/letterboxed.png"
  window_shows resized "$tmp/letterboxed.png" as_is
  # Hidden and shown again (its pixels gone meanwhile), the window draws its picture anew.
  xdotool windowunmap --sync "$window" && xdotool windowmap --sync "$window" &&
    xdotool windowfocus --sync "$window"
  window_shows shown-again "$tmp/letterboxed.png" as_is
  keys Escape s q
  check_saved_run typical-run "$folder" "$edit"'\x1bsq'
fi

# --- A snapshot named on the command line. ----------------------------------------------------
# The demo snapshot as a Z80 file, made by the editor itself; the window is called after it, and
# the typical edit is saved beside it as the headless editor saves it.
folder=$(new_folder named)
printf 'lsq' >"$folder/keys"
(cd "$folder" && "$headless" --keys keys d1.sna game.z80 2>/dev/null) || fail "named: no game.z80"
rm "$folder/keys" "$folder/d1.sna"
cp -r "$folder" "$tmp/named-headless"
if start_window "$folder" game.z80; then
  pass "named: the window is called game.z80 - mapedit"
  keys l e Right Right g Left d Escape s q
  wait_window
  [ $exit_code -eq 0 ] && pass "named: exit code 0" || fail "named: exit code $exit_code"
  [ -s "$folder.stderr" ] && fail "named: output: $(cat "$folder.stderr")"
  printf 'le\x00M\x00Mg\x00Kd\x1bsq' >"$tmp/named.keys"
  (cd "$tmp/named-headless" && "$headless" --keys "$tmp/named.keys" game.z80 2>/dev/null)
  if [ -f "$folder/game-edited.z80" ] &&
    cmp -s "$folder/game-edited.z80" "$tmp/named-headless/game-edited.z80"; then
    pass "named: game-edited.z80 is byte for byte the headless one"
  else
    fail "named: game-edited.z80 is missing or differs from the headless one"
  fi
  cmp -s "$folder/game-edited.z80" "$folder/game.z80" && fail "named: the keys changed nothing"
fi

# --- The mouse. --------------------------------------------------------------------------------
# Menu lines, a cell of the small map, right clicks that take and drop, undo and redo, the wheel
# and a click in the zoom view, first at scale 2 and then letterboxed at scale 1; checked
# against mapedit-headless given the same events by --events.
folder=$(new_folder mouse)
cat >"$tmp/mouse-edit.events" <<'EVENTS'
click left 200 172
click left 200 152
click left 97 147
click right 32 472
click right 32 462
key ctrl+z ctrl+y ctrl+z ctrl+y
EVENTS
cat "$tmp/mouse-edit.events" - >"$tmp/mouse-zoom.events" <<'EVENTS'
key z
wheel down 320 240
click left 105 203
EVENTS
cat "$tmp/mouse-zoom.events" - >"$tmp/mouse.events" <<'EVENTS'
key esc
click left 200 192
click left 200 212
EVENTS
# A click on screen pixel (x, y) of a window showing it at `scale` from (`left`, `top`).
click() {  # button x y scale left top
  xdotool mousemove --window "$window" $(($2 * $4 + $5 + $4 / 2)) $(($3 * $4 + $6 + $4 / 2)) \
    click "$1"
}
if start_window "$folder"; then
  click 1 200 172 2 0 0
  click 1 200 152 2 0 0
  click 1 97 147 2 0 0
  click 3 32 472 2 0 0
  click 3 32 462 2 0 0
  # The last redo as Ctrl+Shift+Z, which gives Ctrl+Y's byte.
  keys ctrl+z ctrl+y ctrl+z ctrl+shift+z
  reference=$(new_folder mouse-headless)
  (cd "$reference" && "$headless" --events "$tmp/mouse-edit.events" \
    --screenshot "$tmp/mouse-edit.png") || fail "mouse: mapedit-headless --events failed"
  window_shows mouse-edit-screen "$tmp/mouse-edit.png"
  xdotool windowsize "$window" 800 700
  sleep 0.3
  keys z
  click 5 320 240 1 80 110
  click 1 105 203 1 80 110
  (cd "$reference" && "$headless" --events "$tmp/mouse-zoom.events" \
    --screenshot "$tmp/mouse-zoom.png") || fail "mouse: mapedit-headless --events failed"
  convert -size 800x700 xc:black "$tmp/mouse-zoom.png" -geometry +80+110 -composite \
    "$tmp/mouse-zoom-letterboxed.png"
  window_shows mouse-zoom-click "$tmp/mouse-zoom-letterboxed.png" as_is
  keys Escape
  click 1 200 192 1 80 110
  click 1 200 212 1 80 110
  wait_window
  [ $exit_code -eq 0 ] && pass "mouse: exit code 0" || fail "mouse: exit code $exit_code"
  (cd "$reference" && "$headless" --events "$tmp/mouse.events") ||
    fail "mouse: mapedit-headless --events failed"
  if [ -f "$folder/d2.sna" ] && cmp -s "$folder/d2.sna" "$reference/d2.sna"; then
    pass "mouse: d2.sna is byte for byte the headless one"
  else
    fail "mouse: d2.sna is missing or differs from the headless one"
  fi
  cmp -s "$reference/d2.sna" "$tmp/d1.sna" && fail "mouse: the clicks changed nothing"
fi

# --- Painting with the mouse. ------------------------------------------------------------------
# A brush from the legend, a drag, a rectangle with Shift and a flood with Ctrl, dragged with
# xdotool at scale 2, against mapedit-headless given the same events.
folder=$(new_folder paint)
cat >"$tmp/paint.events" <<'EVENTS'
key l e
click left 400 60
press left 22 452
move 80 452
move 80 400
release left 80 400
press left 150 300 shift
move 200 350 shift
release left 200 350 shift
press left 100 100 ctrl
release left 100 100 ctrl
EVENTS
# The window position of screen pixel (x, y) at scale 2.
at() { echo $(($1 * 2 + 1)) $(($2 * 2 + 1)); }
if start_window "$folder"; then
  keys l e
  xdotool mousemove --window "$window" $(at 400 60) click 1
  xdotool mousemove --window "$window" $(at 22 452) mousedown 1 \
    mousemove --window "$window" $(at 50 452) mousemove --window "$window" $(at 80 452) \
    mousemove --window "$window" $(at 80 400) mouseup 1
  xdotool keydown shift mousemove --window "$window" $(at 150 300) mousedown 1 \
    mousemove --window "$window" $(at 200 350) mouseup 1 keyup shift
  xdotool keydown ctrl mousemove --window "$window" $(at 100 100) click 1 keyup ctrl
  reference=$(new_folder paint-headless)
  (cd "$reference" && "$headless" --events "$tmp/paint.events" --screenshot "$tmp/paint.png") ||
    fail "paint: mapedit-headless --events failed"
  window_shows paint-screen "$tmp/paint.png"
  keys Escape s q
  wait_window
  [ $exit_code -eq 0 ] && pass "paint: exit code 0" || fail "paint: exit code $exit_code"
  printf 'key esc s q\n' >>"$tmp/paint.events"
  (cd "$reference" && rm -f d2.sna && "$headless" --events "$tmp/paint.events") ||
    fail "paint: mapedit-headless --events failed"
  if [ -f "$folder/d2.sna" ] && cmp -s "$folder/d2.sna" "$reference/d2.sna"; then
    pass "paint: d2.sna is byte for byte the headless one"
  else
    fail "paint: d2.sna is missing or differs from the headless one"
  fi
  cmp -s "$reference/d2.sna" "$tmp/d1.sna" && fail "paint: the strokes changed nothing"
  # The pointer leaves every window that comes after, so that none reads out a cell under it.
  xdotool mousemove $((screen_width - 1)) $((screen_height - 1))
fi

# --- Keys without a character code. -----------------------------------------------------------
# Home takes (as "G"), F10 drops ("D"), End flips the mist ("O"), PgUp gives Pit ("I"); the
# keypad with NumLock off moves, with NumLock on gives its digit ("1": Tower); Alt+N gives 0
# and N's scan code 49, which is "1" too, and not the "n" that would flip the mist display.
folder=$(new_folder scan-codes)
if start_window "$folder"; then
  keys l e KP_Right Right Home KP_Up Up F10 End Down Page_Up Down Num_Lock KP_End Num_Lock \
    Left alt+n
  scan='le\x00M\x00M\x00G\x00H\x00H\x00D\x00O\x00P\x00I\x00P1\x00K\x001'
  window_matches_headless scan-codes "$scan"
  keys Escape s q
  check_saved_run scan-codes "$folder" "$scan"'\x1bsq'
fi

# --- Capitals. ---------------------------------------------------------------------------------
# The zoom view takes bytes as they come: "H" (72) is Up, "h" nothing. It opens on band 3;
# Shift+h and then Caps Lock with h must each step one band up, to band 1.
folder=$(new_folder capitals)
if start_window "$folder"; then
  keys l z shift+h h Caps_Lock h Caps_Lock
  window_matches_headless capitals 'lzHhH'
  keys Escape q
  wait_window
  [ $exit_code -eq 0 ] && pass "capitals: exit code 0" || fail "capitals: exit code $exit_code"
fi

# --- Waiting costs no CPU; closing the window ends the program. -------------------------------
folder=$(new_folder idle)
if start_window "$folder"; then
  window_matches_headless idle-menu '' && check_idle "main menu"
  keys l e
  window_matches_headless idle-edit-screen 'le' && check_idle "edit screen"
  # A terrain key on the Fortress is refused; the message waits for a key.
  keys Right Right c
  window_matches_headless idle-refusal 'le\x00M\x00Mc' && check_idle "refusal message"
  python3 "$here/window/wm_delete.py" "$window"
  wait_window
  [ $exit_code -eq 0 ] && pass "closing the window: exit code 0" ||
    fail "closing the window: exit code $exit_code"
  [ "$(ls "$folder")" = d1.sna ] && pass "closing the window: nothing written" ||
    fail "closing the window: the folder holds $(ls "$folder" | tr '\n' ' ')"
  [ -s "$folder.stdout" ] || [ -s "$folder.stderr" ] &&
    fail "closing the window: output: $(cat "$folder.stdout" "$folder.stderr")"
fi

# --- Reports on the screen. --------------------------------------------------------------------
# With no d1.sna, "L" in the window asks for a file instead of ending the run: with no chooser, the
# menu says how to open one, as Ctrl+O does, and the window goes on. The headless twin keeps the
# original's ending.
folder=$(new_folder missing-input) && rm "$folder/d1.sna"
reference=$(new_folder missing-input-headless) && rm "$reference/d1.sna"
printf 'key ctrl+o\n' >"$tmp/missing.events"
(cd "$reference" && "$headless" --events "$tmp/missing.events" --screenshot "$tmp/missing.png" \
  2>/dev/null)
mkdir -p "$tmp/no-choosers"
window_env=(-u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR PATH="$tmp/no-choosers")
if start_window "$folder"; then
  keys l
  window_shows missing-input "$tmp/missing.png"
  sleep 0.3
  kill -0 "$window_pid" 2>/dev/null && pass "missing input: the window stays open" ||
    fail "missing input: the window closed"
  keys space q
  wait_window
  [ $exit_code -eq 0 ] && pass "missing input: exit code 0" || fail "missing input: exit code $exit_code"
  [ -s "$folder.stderr" ] && fail "missing input: standard error: $(cat "$folder.stderr")"
fi
window_env=()
printf 'l' >"$tmp/l.keys"
(cd "$reference" && "$headless" --keys "$tmp/l.keys" 2>"$tmp/missing.stderr")
[ $? -eq 2 ] && grep -qx 'Runtime error 2 at open d1.sna.' "$tmp/missing.stderr" &&
  pass "missing input: the headless twin ends as the original did" ||
  fail "missing input: the headless twin said $(cat "$tmp/missing.stderr")"

# A save into a folder where d2.sna should be: the report, then the menu with the edit kept; with
# the folder gone, "S" saves the edit.
folder=$(new_folder failed-save) && mkdir "$folder/d2.sna"
reference=$(new_folder failed-save-headless) && mkdir "$reference/d2.sna"
edit='le\x00M\x00Mg\x00Kd\x1bs'
printf "$edit" >"$tmp/failed-save.keys"
(cd "$reference" && "$headless" --keys "$tmp/failed-save.keys" --screenshot "$tmp/failed-save.png" \
  2>/dev/null)
if start_window "$folder"; then
  keys l e Right Right g Left d Escape s
  window_shows failed-save "$tmp/failed-save.png"
  rmdir "$folder/d2.sna"
  keys space s q
  wait_window
  [ $exit_code -eq 0 ] && pass "failed save: exit code 0 after the save again" ||
    fail "failed save: exit code $exit_code"
  grep -qx 'Runtime error 21 at create d2.sna.' "$folder.stderr" ||
    fail "failed save: standard error: $(cat "$folder.stderr")"
  reference=$(run_headless failed-save-again 'le\x00M\x00Mg\x00Kd\x1bsq')
  cmp -s "$reference/d2.sna" "$folder/d2.sna" && pass "failed save: the edit is saved after all" ||
    fail "failed save: d2.sna is missing or differs from the headless one"
fi

# Ctrl+O: the chooser on the PATH names another snapshot, which is loaded and names the window;
# with no chooser at all, the message area says how to open a file. No desktop portal is asked.
# While the chooser is open the window keeps showing the menu, hidden and shown again or made
# larger, and the keys typed at it are dropped (else "L E" would leave S and Q to the edit
# screen). The chooser starts in INPUT's folder, showing snapshots.
mkdir -p "$tmp/stubs" "$tmp/no-choosers"
cp "$tmp/d1.sna" "$tmp/other.sna"
cat >"$tmp/stubs/zenity" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$tmp/chooser.args"
while [ ! -e "$tmp/chooser.done" ]; do sleep 0.05; done
echo "$tmp/other.sna"
EOF
chmod +x "$tmp/stubs/zenity"
folder=$(new_folder chooser)
window_env=(-u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR PATH="$tmp/stubs:$PATH")
if start_window "$folder"; then
  run_headless chooser-menu '' "$tmp/chooser-menu.png" >/dev/null
  window_shows chooser-before "$tmp/chooser-menu.png"
  keys ctrl+o
  for _ in $(seq 100); do [ -e "$tmp/chooser.args" ] && break; sleep 0.05; done
  grep -qx -- "--filename=$folder/" "$tmp/chooser.args" &&
    grep -qx -- '--file-filter=Snapshots | \*.sna \*.SNA .*' "$tmp/chooser.args" &&
    pass "Ctrl+O: the chooser starts in INPUT's folder with snapshots shown" ||
    fail "Ctrl+O: the chooser was given $(tr '\n' ' ' <"$tmp/chooser.args" 2>/dev/null)"
  xdotool windowunmap --sync "$window" && xdotool windowmap --sync "$window"
  window_shows chooser-exposed "$tmp/chooser-menu.png"
  # At 800 x 700, too narrow for the tool panel beside it, the picture is at scale 1 in the middle.
  xdotool windowsize "$window" 800 700
  convert -size 800x700 xc:black "$tmp/chooser-menu.png" -geometry +80+110 -composite \
    "$tmp/chooser-menu-1000.png"
  window_shows chooser-resized "$tmp/chooser-menu-1000.png" as_is
  xdotool windowsize "$window" 1280 960
  keys l e
  touch "$tmp/chooser.done"
  if timeout 10 xdotool search --sync --name '^other\.sna - mapedit$' >/dev/null; then
    pass "Ctrl+O: the window is called after the chosen file"
  else
    fail "Ctrl+O: the title did not follow the chosen file"
  fi
  keys s q
  wait_window
  [ $exit_code -eq 0 ] && pass "Ctrl+O: exit code 0" || fail "Ctrl+O: exit code $exit_code"
  cmp -s "$tmp/other-edited.sna" "$tmp/other.sna" && pass "Ctrl+O: the chosen file is saved" ||
    fail "Ctrl+O: other-edited.sna is missing or differs"
fi
folder=$(new_folder no-chooser)
window_env=(-u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR PATH="$tmp/no-choosers")
if start_window "$folder"; then
  keys l e ctrl+o
  printf 'text le\nkey ctrl+o\n' >"$tmp/no-chooser.events"
  (cd "$(new_folder no-chooser-headless)" &&
    "$headless" --events "$tmp/no-chooser.events" --screenshot "$tmp/no-chooser.png")
  window_shows no-chooser "$tmp/no-chooser.png"
  # Closing with an edit not saved asks first; closing again quits and writes nothing.
  keys o
  python3 "$here/window/wm_delete.py" "$window"
  printf 'text leo\nclose\n' >"$tmp/close-asks.events"
  (cd "$(new_folder close-asks-headless)" &&
    "$headless" --events "$tmp/close-asks.events" --screenshot "$tmp/close-asks.png")
  window_shows close-asks "$tmp/close-asks.png"
  python3 "$here/window/wm_delete.py" "$window"
  wait_window
  [ $exit_code -eq 0 ] && pass "closing twice: exit code 0" || fail "closing twice: exit code $exit_code"
  [ "$(ls "$folder")" = d1.sna ] || fail "closing twice: the folder holds $(ls "$folder" | tr '\n' ' ')"
fi
window_env=()

# --- A title beyond ASCII. ---------------------------------------------------------------------
# The file's name reaches the window manager as it is: _NET_WM_NAME in UTF-8, the old WM_NAME
# in Latin-1 or compound text (in any locale; read back by xprop in a UTF-8 one).
folder=$(new_folder non-ascii)
for name in "Vårdøl.sna" "Żelm Дар.sna"; do
  cp "$tmp/d1.sna" "$folder/$name"
  for locale in C C.UTF-8; do
    (cd "$folder" && exec env LC_ALL=$locale "$window_program" "$name" >/dev/null 2>&1 </dev/null) &
    window_pid=$!
    window=$(timeout 20 xdotool search --sync --pid "$window_pid" --name mapedit | head -n 1)
    for property in WM_NAME _NET_WM_NAME; do
      seen=$(LC_ALL=C.UTF-8 xprop -id "${window:-0}" -notype "$property" 2>&1)
      [ "$seen" = "$property = \"$name - mapedit\"" ] && pass "title $name ($locale): $property" ||
        fail "title $name ($locale): $seen"
    done
    kill -9 "$window_pid" 2>/dev/null
    wait "$window_pid" 2>/dev/null
    window_pid=
  done
done

# --- Work kept across Q. ----------------------------------------------------------------------
# Edits left unsaved at Q are kept; the next load of the same file offers them as the step
# before it, and the save that follows removes what was kept. A state folder of its own holds
# none of the other checks' work.
folder=$(new_folder kept-work)
state=$tmp/kept-state/mapedit
window_env=(XDG_STATE_HOME="$tmp/kept-state")
if start_window "$folder"; then
  keys l e o Escape q
  wait_window
  kept=$(ls "$state" 2>/dev/null | wc -l)
  [ $exit_code -eq 0 ] && [ "$kept" = 1 ] && pass "kept work: Q keeps the unsaved edits" ||
    fail "kept work: exit code $exit_code, $kept file(s) kept"
  if start_window "$folder"; then
    keys l e ctrl+z Escape s q
    check_saved_run kept-work "$folder" 'leo\x1bsq'
    [ -z "$(ls "$state")" ] && pass "kept work: the save removed it" ||
      fail "kept work: still kept after the save: $(ls "$state")"
  fi
fi
window_env=()

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
rm -rf "$artefacts"
echo "all window checks passed"
