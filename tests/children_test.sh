#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What mapedit-headless starts and what it leaves: a key pipe's "Q" ends it at once, however
# long the pipe stays silent; an emulator starts with default signals, /dev/null for its
# standard files and nothing else of the editor's, so that a reader of the editor's output is
# not kept waiting by it; a copy outlives a launcher that hands it on and ends; and SIGTERM,
# SIGHUP and SIGINT take the copies with the editor.
set -euo pipefail

build="$(cd "${1:-.}" && pwd)"
# The programs of this build, or those MAPEDIT_BIN names (/usr/bin for the installed ones).
bin="${MAPEDIT_BIN:-$build/bin}"
headless="$bin/mapedit-headless"

work="$(mktemp -d)"
pids=()
# Only ever a process of the test's own: never 0, which is the whole process group.
stop() {
  [[ "$2" =~ ^[1-9][0-9]*$ ]] && kill "$1" "$2" 2>/dev/null || true
}
cleanup() {
  for pid in "${pids[@]}"; do stop -KILL "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
mkdir -m 700 run record
export RECORD="$work/record" XDG_RUNTIME_DIR="$work/run"
"$bin/mapedit-demo-snapshot" demo.sna

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Up to ten seconds for a file to be written.
appears() {
  for _ in $(seq 200); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
recorded() {
  if appears "$1"; then cat "$1"; fi
}

# gone PID: true once the editor PID has ended (within ten seconds); its status in $status.
gone() {
  for _ in $(seq 200); do
    if ! kill -0 "$1" 2>/dev/null; then
      status=0
      wait "$1" 2>/dev/null || status=$?
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# An emulator that notes its process id and stays.
cat >stay.sh <<'SCRIPT'
#!/bin/sh
echo $$ >"$RECORD/pid"
exec sleep 30
SCRIPT
# A launcher that hands the file on to a program of its own and ends at once.
cat >launch.sh <<'SCRIPT'
#!/bin/sh
(sleep 1; cp "$1" "$RECORD/late") &
SCRIPT
chmod +x stay.sh launch.sh

# A pipe's "Q", then silence: the editor ends without waiting for more.
mkfifo q.fifo
"$headless" --keys q.fifo demo.sna &
editor=$!
pids+=("$editor")
exec 5>q.fifo
printf Q >&5
gone "$editor" && [ "$status" -eq 0 ] || fail "Q then silence: the editor waited for more keys"
exec 5>&-

# The emulator's start, while the editor's output goes to a pipe that must close with it, not
# with the emulator.
printf 'LXQ' >play.keys
rm -f record/pid
MAPEDIT_EMULATOR="$work/stay.sh" "$headless" --keys play.keys demo.sna 2>&1 | cat >out
pid=$(recorded record/pid)
pids+=("$pid")
state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone)
if [ -z "$pid" ] || [ "$state" = gone ] || [ "$state" = Z ]; then
  fail "clean start: the editor's output stayed open until the emulator ended"
else
  # But glibc's own two (32 and 33), which its posix_spawn leaves ignored and a glibc program
  # takes back when it needs them.
  ignored=$(awk '$1 == "SigIgn:" {print $2}' "/proc/$pid/status")
  blocked=$(awk '$1 == "SigBlk:" {print $2}' "/proc/$pid/status")
  [ $((16#$ignored & ~0x180000000)) -eq 0 ] || fail "clean start: signals ignored: $ignored"
  [ $((16#$blocked)) -eq 0 ] || fail "clean start: signals blocked: $blocked"
  descriptors=$(cd "/proc/$pid/fd" && for fd in *; do printf '%s=%s ' "$fd" "$(readlink "$fd")"; done)
  [ "$descriptors" = "0=/dev/null 1=/dev/null 2=/dev/null " ] ||
    fail "clean start: the emulator has $descriptors"
  stop -TERM "$pid"
fi
[ -z "$(ls -A run)" ] || fail "clean start: left $(ls -A run) behind"

# A launcher's file stays while the editor runs.
mkfifo launch.fifo
MAPEDIT_EMULATOR="$work/launch.sh" "$headless" --keys launch.fifo demo.sna &
editor=$!
pids+=("$editor")
exec 5>launch.fifo
printf 'LX' >&5
appears record/late || fail "launcher: the copy was gone before the program it started read it"
printf Q >&5
exec 5>&-
gone "$editor" || fail "launcher: the editor did not end"
[ -z "$(ls -A run)" ] || fail "launcher: left $(ls -A run) behind"

# The signals that end an editor take its copies (SIGINT from a terminal: a background job of a
# script starts with it ignored, so it is put back).
for signal in TERM HUP INT; do
  rm -f record/pid "$signal.fifo"
  mkfifo "$signal.fifo"
  MAPEDIT_EMULATOR="$work/stay.sh" env --default-signal=INT "$headless" --keys "$signal.fifo" \
    demo.sna &
  editor=$!
  pids+=("$editor")
  exec 5>"$signal.fifo"
  printf 'LX' >&5
  pid=$(recorded record/pid)
  pids+=("$pid")
  [ -n "$(ls -A run)" ] || fail "$signal: no copy while the emulator runs"
  stop -"$signal" "$editor"
  if gone "$editor"; then
    [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "$signal: the editor ended with $status"
  else
    fail "$signal: the editor did not end"
  fi
  exec 5>&-
  [ -z "$(ls -A run)" ] || fail "$signal: left $(ls -A run) behind"
  stop -TERM "$pid"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "children: the pipe's Q, a clean start, a launcher's copy and the signals: all passed"
