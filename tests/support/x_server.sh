# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that need an X server (and xdotool, which asks it its screen).
# x_server GEOMETRY LOG: the server DISPLAY names when it is set (xvfb-run's, say), else an
# Xvfb of the test's own with a GEOMETRY screen on a display it picks itself, its process id in
# xvfb_pid for the caller to stop. Exits 77 (skipped) when there is neither.
xvfb_pid=
x_server() {
  local geometry=$1 log=$2
  if [ -n "${DISPLAY:-}" ]; then
    # Its key stays found where a test gives the programs a HOME of their own.
    [ -n "${XAUTHORITY:-}" ] || [ ! -f "${HOME:-/nonexistent}/.Xauthority" ] ||
      export XAUTHORITY="$HOME/.Xauthority"
    xdotool getdisplaygeometry >/dev/null 2>&1 ||
      { echo "SKIP: the X server on $DISPLAY does not answer"; exit 77; }
    # One test at a time on a server that others share: each types at the window it focused.
    if command -v flock >/dev/null; then
      exec {x_lock}>"${TMPDIR:-/tmp}/mapedit-x-display${DISPLAY//[^0-9A-Za-z.]/_}.lock"
      flock "$x_lock"
    fi
    echo "the X server on $DISPLAY"
    return 0
  fi
  command -v Xvfb >/dev/null || { echo "SKIP: no DISPLAY, and Xvfb is not installed"; exit 77; }
  local numbered
  numbered=$(mktemp) || exit 1
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$numbered" >"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$numbered" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  export DISPLAY=":$(cat "$numbered")"
  rm -f "$numbered"
  if [ "$DISPLAY" = : ] || ! xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "SKIP: Xvfb did not start: $(tail -n 2 "$log")"
    exit 77
  fi
  echo "Xvfb on $DISPLAY"
}
