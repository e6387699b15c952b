#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints every source file (code, scripts, CMake files, pages, man page sources) of the
# repository whose first lines lack the licence's SPDX line, and fails when there is one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

tag='SPDX-License-Identifier: GPL-3.0-or-later'
missing=0
while IFS= read -r -d '' file; do
  case "$file" in
    *.cpp | *.h | *.c | *.h.in | *.js | *.mjs | *.sh | *.py | *.cmake | */CMakeLists.txt | \
      CMakeLists.txt | *.html | *.css | *.scd | *.supp | *.ignore | *.desktop | *.xml | \
      *.thumbnailer | *.lintian-overrides | .ci/run) ;;
    *) continue ;;
  esac
  [ -f "$file" ] || continue
  if ! head -n 3 "$file" | grep -qF "$tag"; then
    echo "no SPDX line: $file"
    missing=$((missing + 1))
  fi
done < <(git ls-files -z)
[ "$missing" -eq 0 ] || { echo "$missing file(s) lack the line: $tag"; exit 1; }
