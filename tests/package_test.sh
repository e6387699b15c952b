#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user gets it: made by cpack from this build folder, checked by lintian,
# installed with dpkg -i (as root, when no mapedit package is installed already; else unpacked
# with dpkg -x), its programs, man pages, desktop entry and icons used from the installed files,
# and removed again without a trace. Skipped in a sanitized build, whose programs are no
# package's.
set -euo pipefail

# One package test at a time on a machine: each may install and remove the one mapedit package.
if [ -z "${MAPEDIT_PACKAGE_TEST_LOCKED:-}" ] && command -v flock >/dev/null; then
  export MAPEDIT_PACKAGE_TEST_LOCKED=1
  exec flock "${TMPDIR:-/tmp}/mapedit-package-test.lock" bash "$0" "$@"
fi

build="$(cd "${1:-.}" && pwd)"
if grep -q '^MAPEDIT_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "a sanitized build makes no package"
  exit 77
fi
for tool in cpack lintian dpkg-deb dpkg-shlibdeps desktop-file-validate man scdoc convert file; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
programs=(mapedit mapedit-headless mapedit-map mapedit-diff mapedit-demo-snapshot mapedit-export mapedit-import)

work="$(mktemp -d)"
installed=no
cleanup() {
  if [ "$installed" = yes ]; then dpkg --purge mapedit >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
ok() { [ "$failures" -gt 0 ] || echo "ok: $*"; }

# --- The package and its fields. ---------------------------------------------------------------
cpack -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake" >cpack.log ||
  { cat cpack.log; exit 1; }
deb="$work/cpack/mapedit_${version}_${arch}.deb"
[ -f "$deb" ] || { fail "no $(basename "$deb"): $(ls "$work/cpack")"; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = mapedit ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ "$(field Maintainer)" = "The mapedit team <me@example.org>" ] || fail "Maintainer: $(field Maintainer)"
# The libraries the programs link, as dpkg-shlibdeps found them.
for dependency in libc6 libstdc++6 libpng16-16 libspectrum8 libsdl2-2.0-0; do
  field Depends | grep -q "\b$dependency (>=" || fail "Depends lacks $dependency: $(field Depends)"
done
# A synopsis, and a long description of more than one paragraph.
[ -n "$(field Description | head -1)" ] && [ "$(field Description | grep -c '^ \.$')" -ge 1 ] ||
  fail "Description: $(field Description)"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >contents
# Nothing a test or benchmark needs, nor the build-time icon maker.
if grep -E 'test|bench|gtest|make-icon|\.a$|include/' contents; then fail "the package holds the above"; fi
ok "the package's name and fields"

# Errors and warnings fail; informational tags do not.
if ! lintian --fail-on error,warning "$deb" >lintian.log 2>&1; then
  cat lintian.log
  fail "lintian"
fi
ok "lintian"

# --- Installed. --------------------------------------------------------------------------------
if [ "$(id -u)" -eq 0 ] && ! dpkg-query -W -f='${Status}' mapedit 2>/dev/null | grep -q installed; then
  installed=yes
  dpkg -i "$deb" >dpkg.log 2>&1 || { cat dpkg.log; exit 1; }
  root=""
else
  echo "installing with dpkg -x into $work/root (not root, or mapedit is installed already)"
  dpkg -x "$deb" "$work/root"
  root="$work/root"
fi
bin="$root/usr/bin"

for program in "${programs[@]}"; do
  [ -x "$bin/$program" ] || fail "$program is not installed"
  page="$root/usr/share/man/man1/$program.1.gz"
  [ -f "$page" ] || { fail "no man page $page"; continue; }
  warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$program.txt")"
  [ -z "$warnings" ] || fail "man -l $program: $warnings"
  grep -q "^NAME" "$program.txt" && grep -q "^       $program - " "$program.txt" ||
    fail "man page of $program has no NAME line"
  for section in SYNOPSIS DESCRIPTION FILES "EXIT STATUS" EXAMPLE; do
    grep -q "^$section" "$program.txt" || fail "man page of $program has no $section"
  done
done
grep -q "^KEYS" mapedit.txt && grep -q "^MOUSE" mapedit.txt || fail "mapedit(1) lacks its keys or mouse"
ok "the programs and their man pages"

# The installed README's pictures and links find their files beside it.
doc="$root/usr/share/doc/mapedit"
for link in $(grep -o '](docs/[^)]*)' "$doc/README.md" | sed 's/^](//; s/)$//' | sort -u); do
  [ -f "$doc/$link" ] || fail "the installed README links to $link, which is not installed"
done
ok "the installed README's links"

# --version from every installed program that takes it.
for program in "${programs[@]}"; do
  got="$("$bin/$program" --version)" || fail "$program --version exits with $?"
  [ "$got" = "$program $version" ] || fail "$program --version says $got"
done
ok "--version"

# The typical run on the demo snapshot: take the Fortress two right of the start, drop it one
# left, make the start cell Mountains and give the cell above it mist; save.
"$bin/mapedit-demo-snapshot" d1.sna
printf 'LE\0M\0MG\0KD\0KY\0HO\033SQ' >typical.keys
"$bin/mapedit-headless" --keys typical.keys --screenshot end.png || fail "the typical run: exit $?"
code=0
"$bin/mapedit-diff" d1.sna d2.sna >typical.diff || code=$?
[ "$code" -eq 1 ] || fail "mapedit-diff after the typical run: exit $code"
diff - typical.diff <<'EOF' || fail "the typical run changed other things"
cell 4,93: Plains -> Plains [mist] (0x00 -> 0x40)
cell 4,94: Plains -> Mountains (0x00 -> 0x01)
cell 5,94: Plains -> Fortress of Belgaren (0x00 -> 0x08)
cell 6,94: Fortress of Belgaren -> Plains (0x08 -> 0x00)
character 20 Belgaren the Brennoch: 6,94 -> 5,94
summary: 4 cells and 1 character changed; 0 warnings
EOF
file end.png | grep -q "640 x 480" || fail "screenshot: $(file end.png)"
"$bin/mapedit-map" d2.sna map.png || fail "mapedit-map: exit $?"
file map.png | grep -q "320 x 480" || fail "map: $(file map.png)"
# The man page's event script does what its key file does.
mkdir events && cd events
"$bin/mapedit-demo-snapshot" d1.sna
printf 'text LE\nkey right right g left d esc\ntext SQ\n' >run.events
printf 'LE\0M\0MG\0KD\033SQ' >run.keys
"$bin/mapedit-headless" --events run.events d1.sna by-events.sna || fail "--events: exit $?"
"$bin/mapedit-headless" --keys run.keys d1.sna by-keys.sna || fail "--keys: exit $?"
"$bin/mapedit-diff" by-keys.sna by-events.sna >/dev/null || fail "the man page's two examples differ"
cd "$work"
ok "the typical run on the demo snapshot"

# --- Desktop entry and icons. ------------------------------------------------------------------
entry="$root/usr/share/applications/mapedit.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate"
exec_line="$(sed -n 's/^Exec=//p' "$entry")"
[ -x "$bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
grep -q '^Icon=mapedit$' "$entry" && grep -q '^Categories=' "$entry" && grep -q '^Keywords=' "$entry" ||
  fail "the entry lacks Icon, Categories or Keywords"
# The Fortress sprite (a yellow top row over black, with a yellow pixel at every second place of
# row two) blown up by a whole factor and centred on a transparent square. Each row: size,
# factor, margin.
while read -r size factor margin; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/mapedit.png"
  [ "$(convert "$icon" -format '%w %h' info:)" = "$size $size" ] || { fail "$icon size"; continue; }
  pixel() { convert "$icon" -format "%[pixel:p{$1,$2}]" info:; }
  edge=$((margin + 10 * factor))
  for at in "0 0" "$((margin - 1)) $((size / 2))" "$edge $edge"; do
    [ "$(convert "$icon" -format "%[fx:p{${at% *},${at#* }}.a]" info:)" = 0 ] ||
      fail "$size: pixel $at is not transparent"
  done
  yellow="$(pixel "$margin" "$margin")"
  black="$(pixel $((edge - 1)) $((edge - 1)))"
  [ "$yellow" = "srgba(255,255,85,1)" ] || [ "$yellow" = "srgb(255,255,85)" ] || fail "$size: top left is $yellow"
  [ "$black" = "srgba(0,0,0,1)" ] || [ "$black" = "srgb(0,0,0)" ] || fail "$size: bottom right is $black"
  # Row two of the sprite, "cdcdc": each letter two pixels wide, times the factor.
  row=$((margin + 2 * factor))
  for column in 0 4 8; do
    [ "$(pixel $((margin + column * factor)) $row)" = "$black" ] || fail "$size: row two, $column"
  done
  for column in 2 6; do
    [ "$(pixel $((margin + column * factor)) $row)" = "$yellow" ] || fail "$size: row two, $column"
  done
done <<'EOF'
48 4 4
256 25 3
EOF
ok "the desktop entry and the icons"

# --- Removed. ----------------------------------------------------------------------------------
if [ "$installed" = yes ]; then
  dpkg -r mapedit >dpkg.log 2>&1 || { cat dpkg.log; fail "dpkg -r"; }
  dpkg --purge mapedit >>dpkg.log 2>&1 || { cat dpkg.log; fail "dpkg --purge"; }
  installed=no
  ! dpkg-query -W -f='${Status}' mapedit 2>/dev/null | grep -q installed || fail "still installed"
  while read -r path; do
    [ -d "$path" ] && continue
    [ ! -e "$path" ] || fail "$path remains"
  done <contents
  [ ! -e /usr/share/doc/mapedit ] || fail "/usr/share/doc/mapedit remains"
  ok "removed"
fi

[ "$failures" -eq 0 ]
