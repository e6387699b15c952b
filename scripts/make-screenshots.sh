#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's screenshots anew: mapedit-headless on the demo snapshot, driven by the key
# files in docs/screenshots/, mapedit-map's picture of the whole demo map, and Tiled's of its
# export. Run after a build (bash scripts/run-demo.sh or scripts/test.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/mapedit-demo-snapshot" "$work/d1.sna"
for keys in "$here"/docs/screenshots/*.keys; do
  name="$(basename "$keys" .keys)"
  (cd "$work" && "$build/bin/mapedit-headless" --keys "$keys" --screenshot "$here/docs/screenshots/$name.png")
done
for events in "$here"/docs/screenshots/*.events; do
  name="$(basename "$events" .events)"
  (cd "$work" && "$build/bin/mapedit-headless" --events "$events" --screenshot "$here/docs/screenshots/$name.png")
done
# The zoom view's icons, tunnels and mist shown: the most the map has to show.
"$build/bin/mapedit-map" --size large --tunnels --mist "$work/d1.sna" "$here/docs/screenshots/map.png"
# The same map exported for Tiled, drawn by Tiled's own renderer (tmxrasterizer, from Debian's
# tiled), with its layers as exported: terrain, tunnels and mist.
"$build/bin/mapedit-export" --size large "$work/d1.sna" "$work/map.tmx"
QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing "$work/map.tmx" \
  "$here/docs/screenshots/tiled.png" 2>/dev/null
