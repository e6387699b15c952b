#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window program under Xvfb, each figure beside mapedit-headless on empty keys: the time
# from start to the first frame on the display against the headless run's start to exit (one
# hyperfine run), the peak memory of both, and the CPU time of an arrow key press in the
# window's edit screen (and in the X server, which puts the frames on its screen).
#
# Usage: taskset -c 13,14 bash bench/window.sh [BUILD_DIR]
# Given two cores or more, the X server runs on the last and the programs on the first, as an X
# server and its clients run side by side; given one, they share it.
# The screen is 1280x1024, where the window opens at scale 2; MAPEDIT_BENCH_SCREEN=800x600x24
# gives scale 1. MAPEDIT_BENCH_KEYS sets the number of arrow keys (400), MAPEDIT_BENCH_RUNS the
# runs of each program in the timing (40).
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}" xvfb xdotool hyperfine python3 time
build_dir=$(realpath "${1:-$here/build}")
[ -x "$build_dir/bin/mapedit" ] || build "$build_dir"
window_program=$build_dir/bin/mapedit
headless=$build_dir/bin/mapedit-headless
keys=${MAPEDIT_BENCH_KEYS:-400}
runs=${MAPEDIT_BENCH_RUNS:-40}

work=$(mktemp -d)
xvfb_pid=
window_pid=
cleanup() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cores=$(python3 -c 'import os; c = sorted(os.sched_getaffinity(0)); print(c[0], c[-1])')
program_core=${cores% *}
server_core=${cores#* }
echo "programs on core $program_core, the X server on core $server_core"

# Xvfb picks a free display and writes its number.
taskset -c "$server_core" Xvfb -displayfd 3 -screen 0 "${MAPEDIT_BENCH_SCREEN:-1280x1024x24}" -nolisten tcp \
  3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset SDL_VIDEODRIVER

# CPU time of a process, all its threads, in nanoseconds.
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d\n", sum }'
}
# Waits until a process has used no CPU for 300 ms.
wait_idle() {
  local last now
  last=$(cpu_ns "$1")
  for _ in $(seq 100); do
    sleep 0.3
    now=$(cpu_ns "$1")
    [ "$now" = "$last" ] && return
    last=$now
  done
}
median_ratio() {  # json: the two medians in ms and the first over the second
  python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"]
print("%.2f ms / %.2f ms = %.2f" % (r[0]["median"] * 1e3, r[1]["median"] * 1e3, r[0]["median"] / r[1]["median"]))' "$1"
}

cd "$work"
: >empty.keys
cc -shared -fPIC -O2 -o first_frame_exit.so "$here/bench/first_frame_exit.c" -ldl

echo "== Start to the first frame (window) against start to exit (headless, empty keys)"
# Each run starts on an X server at rest: right after a client has gone Xvfb takes some 40 ms
# to answer the next one, which no user starting the editor waits for.
LD_PRELOAD=$work/first_frame_exit.so taskset -c "$program_core" hyperfine -N --warmup 5 \
  --runs "$runs" --prepare "sleep 0.3" \
  --export-json start.json "$window_program" "$headless --keys empty.keys"
echo "first frame / headless run: $(median_ratio start.json)"

echo "== $keys arrow keys in the edit screen"
mkdir edit
"$build_dir/bin/mapedit-demo-snapshot" edit/d1.sna
(cd edit && exec taskset -c "$program_core" "$window_program" </dev/null) &
window_pid=$!
window=$(timeout 20 xdotool search --sync --name '^mapedit$' | head -n 1)
[ -n "$window" ] || { echo "no window appeared"; exit 1; }
xdotool windowfocus --sync "$window"
echo "window $(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')"
xdotool key l e
wait_idle "$window_pid"
window_before=$(cpu_ns "$window_pid")
x_before=$(cpu_ns "$xvfb_pid")
# Right and Left in turn keep the cursor on the map.
xdotool key --delay 5 $(for _ in $(seq $((keys / 2))); do echo Right Left; done)
wait_idle "$window_pid"
window_after=$(cpu_ns "$window_pid")
x_after=$(cpu_ns "$xvfb_pid")
window_peak=$(awk '/^VmHWM/ { print $2 }' /proc/"$window_pid"/status)

echo "== a drag of 1000 motion events in about a second, painting Hills"
# Scale 2: screen pixel (x, y) is window pixel (2x, 2y). The legend's Hills line picks the brush.
xdotool mousemove --window "$window" 801 121 click 1
python3 -c 'import math
for k in range(1000):
    x = 10 + (k * 7) % 600
    y = 20 + int(880 * k / 1000)
    print("mousemove --window WINDOW %d %d sleep 0.001" % (x, y))' | sed "s/WINDOW/$window/" >drag.xdo
wait_idle "$window_pid"
drag_before=$(cpu_ns "$window_pid")
start_ns=$(date +%s%N)
xdotool mousemove --window "$window" 10 20 mousedown 1 $(cat drag.xdo) mouseup 1
end_ns=$(date +%s%N)
drag_at_end=$(cpu_ns "$window_pid")
wait_idle "$window_pid"
drag_after=$(cpu_ns "$window_pid")
awk -v d=$((drag_at_end - drag_before)) -v t=$((end_ns - start_ns)) -v r=$((drag_after - drag_at_end)) \
  'BEGIN { printf "drag: %.0f ms of the window CPU in %.0f ms (%.1f %%); %.2f ms of work left after the last event\n", d / 1e6, t / 1e6, 100 * d / t, r / 1e6 }'
xdotool key Escape q
wait "$window_pid"
window_pid=
awk -v w=$((window_after - window_before)) -v x=$((x_after - x_before)) -v n="$keys" \
  'BEGIN { printf "CPU per key press: window %.3f ms, X server %.3f ms\n", w / n / 1e6, x / n / 1e6 }'

taskset -c "$program_core" /usr/bin/time -f %M -o headless.rss "$headless" --keys empty.keys
headless_peak=$(cat headless.rss)
awk -v w="$window_peak" -v h="$headless_peak" \
  'BEGIN { printf "peak RSS: window %.1f MB / headless %.1f MB = %.2f\n", w / 1024, h / 1024, w / h }'
