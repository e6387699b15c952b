#!/usr/bin/env bash
# Makes the README's screenshots anew: mapedit-headless on the demo snapshot, driven by the key
# files in docs/screenshots/. Run after a build (bash scripts/run-demo.sh or scripts/test.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/mapedit-demo-snapshot" "$work/d1.sna"
for keys in "$here"/docs/screenshots/*.keys; do
  name="$(basename "$keys" .keys)"
  (cd "$work" && "$build/app/mapedit-headless" --keys "$keys" --screenshot "$here/docs/screenshots/$name.png")
done
